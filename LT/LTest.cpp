/*
 * Runs a test body under a result flag that the host or this library owns, and collects thrown
 * wide texts as errors. Run clears the shared lists before the body, so steps the body adds are
 * the ones advanced over afterwards, and only if the flag still holds. Host functions are found by
 * name at run time, and a missing one means no registration or the library's own flag.
 */
#include "LT/LTest.h"

#include <dlfcn.h>

#include <atomic>

namespace LT {

std::vector<LString> gTestErrors;
std::map<LString, void*> gTestObjects;
LVector<LTestStep> gTestSteps;
int gTestStepIndex = 0;
bool gFinished = false;

namespace {

bool gOwnResultFlag = false;

// Host functions, looked up until found and then kept for the process's life.
std::atomic<LRegisterTestFunction> gRegisterTest{nullptr};
std::atomic<LGetTestResultFlagFunction> gGetTestResultFlag{nullptr};

// A failed lookup is not cached, so a function that becomes visible later is still found.
template <class F>
F LookUp(std::atomic<F>& cache, char const* name) {
  F f = cache.load(std::memory_order_acquire);
  if (f) return f;
  // Only what the running process's images export is visible here.
  f = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
  if (f) cache.store(f, std::memory_order_release);
  return f;
}

// The name part after the first "__" (all of it when there is none).
std::wstring AfterFirstDoubleUnderscore(std::wstring const& s) {
  std::size_t at = s.find(L"__");
  return at == std::wstring::npos ? s : s.substr(at + 2);
}

// The file's name without directory and extension, cut before its first "__".
std::wstring FileStem(std::wstring const& path) {
  std::size_t slash = path.find_last_of(L"/\\");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.erase(dot);
  std::size_t at = name.find(L"__");
  if (at != std::wstring::npos) name.erase(at);
  return name;
}

// The flag comes by reference and is tested before each step; a full pass leaves gTestStepIndex at
// the list's size.
void RunSteps(bool const& flag) {
  for (gTestStepIndex = 0; flag && gTestStepIndex < static_cast<int>(gTestSteps.size()); ++gTestStepIndex) {
  }
}

}  // namespace

LTest::LTest(std::function<void()> body, LString const& first, LString const& second,
             LString const& key, LString const& items)
    : mBody(std::move(body)), mKey(key), mFirst(first), mSecond(second), mTitle(second) {
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = items.std::wstring::find(L',', start);
    if (comma == std::wstring::npos) {
      // Items form a set, so "a,b,a," leaves just "a" and "b".
      if (start < items.size()) mItems.insert(LString(items.std::wstring::substr(start)));
      break;
    }
    mItems.insert(LString(items.std::wstring::substr(start, comma - start)));
    start = comma + 1;
  }
  // Registration comes last so the host receives a test whose texts and items are already filled
  // in.
  if (LRegisterTestFunction registerTest = LookUp(gRegisterTest, "LRegisterTest"))
    registerTest(this, mKey);
}

LTest::LTest(std::function<void()> body, std::wstring const& functionName, std::wstring const& fileName)
    : mBody(std::move(body)) {
  mFirst = FileStem(fileName) + L"::" + AfterFirstDoubleUnderscore(functionName);
}

bool LTest::Run() {
  gTestErrors.clear();
  gTestObjects.clear();
  gTestSteps.clear();
  gFinished = false;
  // Fetched once and used for the whole run; it must be raised before the body, which may lower it
  // without throwing.
  bool& flag = *GetTestResultFlag();
  flag = true;
  if (mBody) {
    try {
      mBody();
    } catch (wchar_t const* message) {
      gTestErrors.push_back(LString(message));
      flag = false;
    } catch (std::wstring const& message) {
      // Catches an LString too, as it derives from std::wstring. Other exceptions fail the run
      // without leaving a text.
      gTestErrors.push_back(LString(message));
      flag = false;
    } catch (...) {
      flag = false;
    }
  }
  if (flag) {
    RunSteps(flag);
    gFinished = true;
  }
  return flag;
}

bool TestCheck(bool condition, std::wstring const& message) {
  // The throw leaves the test body at once and is turned into an error entry by Run.
  if (!condition) throw std::wstring(message);
  return condition;
}

void TestError(std::wstring const& message) { throw std::wstring(message); }

std::vector<LString>& TestErrors() { return gTestErrors; }

bool* GetTestResultFlag() {
  if (LGetTestResultFlagFunction getFlag = LookUp(gGetTestResultFlag, "LGetTestResultFlag")) {
    // Only the function's address is cached: the host is asked for its flag on each call, and a
    // null answer falls back to the library's own.
    if (bool* hostFlag = getFlag()) return hostFlag;
  }
  return &gOwnResultFlag;
}

void DoTestExecute() {
  RunSteps(*GetTestResultFlag());
  gTestSteps.clear();
}

void* GetTestObject() { return nullptr; }

}  // namespace LT
