#pragma once

// Self-test hooks a testing host can drive. A test object wraps a test body
// and, when built with a key, registers itself with the host through the
// function "LRegisterTest" that the host exports from its own executable; the
// result flag is the host's when it exports "LGetTestResultFlag", else the
// library's own. Nothing is called that the running process does not export.
// The facility is process-wide and unlocked: one test runs at a time.
//
// The host's functions (exported with C linkage):
//   extern "C" void LRegisterTest(LT::LTest* test, LT::LString const& key);
//   extern "C" bool* LGetTestResultFlag();
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "LT/LExport.h"
#include "LT/LString.h"
#include "LT/LVector.h"

namespace LT {

class LTest;

using LRegisterTestFunction = void (*)(LTest* test, LString const& key);
using LGetTestResultFlagFunction = bool* (*)();

// One entry of the step list; the library only advances over the list.
struct LT_EXPORT LTestStep {
  LString text;
  bool operator==(LTestStep const& o) const { return text == o.text; }
};

// The failure texts of the last run.
LT_EXPORT extern std::vector<LString> gTestErrors;
// The host's tree items by name; emptied by each run.
LT_EXPORT extern std::map<LString, void*> gTestObjects;
LT_EXPORT extern LVector<LTestStep> gTestSteps;
LT_EXPORT extern int gTestStepIndex;
// Set when a run got through its body and steps without failing.
LT_EXPORT extern bool gFinished;

class LT_EXPORT LTest {
public:
  // Keeps the texts; items is split at every "," (empty pieces kept, except an
  // empty last one). Registers with the host under key when it exports
  // "LRegisterTest"; otherwise the test is only built.
  LTest(std::function<void()> body, LString const& first, LString const& second, LString const& key,
        LString const& items);
  // A test named after its function and source file: the first text becomes
  // "File::Function" (each cut at "__", see the .cpp). Not registered.
  LTest(std::function<void()> body, std::wstring const& functionName, std::wstring const& fileName);
  // The host keeps the address it was given.
  LTest(LTest const&) = delete;
  LTest& operator=(LTest const&) = delete;

  // Runs the body and then the step list; returns the result flag. Never
  // throws: a thrown wide text becomes an entry of TestErrors().
  bool Run();

  LString const& get_Key() const { return mKey; }
  LString const& get_First() const { return mFirst; }
  LString const& get_Second() const { return mSecond; }
  LString const& get_Title() const { return mTitle; }
  std::set<LString> const& get_Items() const { return mItems; }

private:
  std::function<void()> mBody;
  LString mKey;
  LString mFirst;
  LString mSecond;
  LString mTitle;  // the second text again
  std::set<LString> mItems;
};

// The condition when it holds; otherwise throws the message as a std::wstring.
LT_EXPORT bool TestCheck(bool condition, std::wstring const& message);
// Throws the message as a std::wstring.
[[noreturn]] LT_EXPORT void TestError(std::wstring const& message);
LT_EXPORT std::vector<LString>& TestErrors();
// The host's flag when it exports "LGetTestResultFlag", else the library's own.
LT_EXPORT bool* GetTestResultFlag();
// Advances over the step list while the result flag holds, then empties it.
LT_EXPORT void DoTestExecute();
// Always null.
LT_EXPORT void* GetTestObject();

}  // namespace LT
