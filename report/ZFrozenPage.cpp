#include "report/ZFrozenPage.h"

#include <limits>
#include <string_view>
#include <typeinfo>

#include "controls/ZConditionalStyle.h"
#include "controls/ZControl.h"

namespace {

constexpr std::uintptr_t kStyleResolved = 1;
constexpr std::uintptr_t kHasValue = 2;
constexpr std::uintptr_t kWrappedIsValue = 4;
constexpr std::uintptr_t kFlags = 7;
static_assert(alignof(ZConditionalStyle) > kFlags);

// Only a plain instance whose drawing needs nothing a record leaves out.
bool Recordable(ZControlInstance const& instance, std::string_view& bytes) {
  if (!instance.mControl || typeid(instance) != typeid(ZControlInstance)) return false;
  if (!instance.mControl->get_DrawsFromRecord() || instance.mBitmap || instance.mURL) return false;
  if (instance.mWrappedText && !(instance.mWrappedText == instance.mValue)) return false;
  bytes = std::string_view();
  return !instance.mValue || instance.mValue.GetStored(bytes);
}

}  // namespace

void ZFrozenPage::Freeze(LT::LVector<std::shared_ptr<ZControlInstance>>& instances) {
  mRecords.reserve(mRecords.size() + instances.size());
  for (std::shared_ptr<ZControlInstance>& instance : instances) {
    Record record{};
    record.mTextEnd = static_cast<std::uint32_t>(mText.size());
    std::string_view bytes;
    if (instance && Recordable(*instance, bytes) &&
        mText.size() + bytes.size() < std::numeric_limits<std::uint32_t>::max()) {
      record.mControl = instance->mControl;
      record.mStyle = reinterpret_cast<std::uintptr_t>(instance->mStyle) |
                      (instance->mStyleResolved ? kStyleResolved : 0u) | (instance->mValue ? kHasValue : 0u) |
                      (instance->mWrappedText ? kWrappedIsValue : 0u);
      record.mX = instance->mPosition.x;
      record.mY = instance->mPosition.y;
      record.mHeight = instance->mHeight;
      mText.append(bytes);
      record.mTextEnd = static_cast<std::uint32_t>(mText.size());
    } else {
      record.mX = static_cast<std::int32_t>(mKept.size());
      // Kept whole, but its texts' wide copies are made again when drawn.
      if (instance) instance->ReleaseWideTexts();
      mKept.push_back(std::move(instance));
    }
    mRecords.push_back(record);
  }
  instances.clear();
  instances.shrink_to_fit();
  mText.shrink_to_fit();
  mKept.shrink_to_fit();
}

void ZFrozenPage::Thaw(LT::LVector<std::shared_ptr<ZControlInstance>>& instances) {
  std::size_t recorded = 0;
  for (Record const& record : mRecords)
    if (record.mControl) ++recorded;
  auto block = std::make_shared<std::vector<ZControlInstance>>(recorded);
  std::size_t next = 0;
  instances.reserve(instances.size() + mRecords.size());
  for (Record const& record : mRecords) {
    if (!record.mControl) {
      instances.push_back(std::move(mKept[static_cast<std::size_t>(record.mX)]));
      continue;
    }
    ZControlInstance& instance = (*block)[next++];
    Rebuild(record, instance);
    instances.emplace_back(block, &instance);
  }
  mRecords = {};
  mText = {};
  mKept = {};
}

std::uint32_t ZFrozenPage::TextStart(Record const& record) const {
  std::size_t const index = static_cast<std::size_t>(&record - mRecords.data());
  return index == 0 ? 0 : mRecords[index - 1].mTextEnd;
}

void ZFrozenPage::Rebuild(Record const& record, ZControlInstance& instance) const {
  instance.mControl = record.mControl;
  instance.mHeight = record.mHeight;
  instance.mPosition = LT::LPoint(record.mX, record.mY);
  instance.mStyleResolved = (record.mStyle & kStyleResolved) != 0;
  instance.mStyle = reinterpret_cast<ZConditionalStyle const*>(record.mStyle & ~kFlags);
  if (record.mStyle & kHasValue) {
    std::uint32_t const start = TextStart(record);
    instance.mValue = LT::LStoredText::FromStored(std::string_view(mText.data() + start, record.mTextEnd - start));
  } else {
    instance.mValue.reset();
  }
  if (record.mStyle & kWrappedIsValue) instance.mWrappedText = instance.mValue;
  else instance.mWrappedText.reset();
  instance.mURL.reset();
  instance.mBitmap.reset();
}
