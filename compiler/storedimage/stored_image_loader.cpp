#include "compiler/storedimage/stored_image_loader.h"
#include "compiler/support/little_endian.h"

#include <algorithm>
#include <cstring>

#include "compiler/writer/code_image_writer.h"

namespace mivo::compiler::stored {
namespace {

constexpr int kCodeTable = 0;
constexpr int kPatchTable = 1;
constexpr int kAbsoluteTable = 2;
constexpr int kDataTable = 3;
// Within a page, chains are applied in this table order.
constexpr int kApplyOrder[kTableCount] = {kCodeTable, kAbsoluteTable, kPatchTable, kDataTable};

LoadStatus Malformed(const char* what) { return LoadStatus::Fail(LoadFailure::kMalformed, what); }

LoadStatus FromBody(BodyInflater::Result r) {
  switch (r) {
    case BodyInflater::Result::kOk:
      return LoadStatus::Ok();
    case BodyInflater::Result::kEnd:
      return LoadStatus::Fail(LoadFailure::kTruncated, "stored image body ends early");
    case BodyInflater::Result::kCorrupt:
      break;
  }
  return LoadStatus::Fail(LoadFailure::kCorruptBody, "stored image body is not valid deflate data");
}

LoadStatus ReadBodyWord(BodyInflater& body, uint32_t* v) {
  uint8_t b[4];
  STORED_TRY(FromBody(body.Read(b, 4)));
  *v = GetBigEndian(b);
  return LoadStatus::Ok();
}

}  // namespace

LoadStatus StoredImageLoader::ReadHeader(ImageInput& in, uint32_t expected_value, uint32_t* tail_offset) {
  uint8_t header[kHeaderBytes];
  if (!in.ReadAt(0, header, kHeaderBytes)) {
    return LoadStatus::Fail(LoadFailure::kTruncated, "stored image shorter than its header");
  }
  if (GetBigEndian(header) != kMagic) return LoadStatus::Fail(LoadFailure::kBadMagic, "not a stored code image");
  if (GetBigEndian(header + 4) != image_.identity || GetBigEndian(header + 8) != image_.parameter_block) {
    return LoadStatus::Fail(LoadFailure::kOtherRuntimeImage, "stored image built for another run-time image");
  }
  if (GetBigEndian(header + 12) != expected_value) {
    return LoadStatus::Fail(LoadFailure::kHeaderValue, "stored image header value differs");
  }
  *tail_offset = GetBigEndian(header + kTailOffsetPosition);
  if (*tail_offset > in.Size()) return LoadStatus::Fail(LoadFailure::kTruncated, "stored image shorter than its tail offset");
  if (*tail_offset < kHeaderBytes) return Malformed("tail offset inside the header");
  return LoadStatus::Ok();
}

uint32_t StoredImageLoader::Translate(uint32_t v) const {
  if (v < kCodeSpaceBase) return 0;
  uint32_t page = (v - kCodeSpaceBase) >> kBlockShift;
  return page < page_table_.size() ? page_table_[page] + (v & kBlockOffsetMask) : 0;
}

uint32_t StoredImageLoader::PatchValue(uint32_t index) const {
  return index < patch_table_.size() ? patch_table_[index] : 0;
}

bool StoredImageLoader::SetPatchValue(uint32_t index, uint32_t value) {
  if (index == 0 || index >= patch_table_.size()) return false;
  patch_table_[index] = value;
  return true;
}

LoadStatus StoredImageLoader::Load(ImageInput& in, uint32_t expected_value) {
  uint32_t tail_offset = 0;
  STORED_TRY(ReadHeader(in, expected_value, &tail_offset));

  if (in.Size() - tail_offset > kMaxTailBytes) return Malformed("stored image tail too large");
  std::vector<uint8_t> tail(static_cast<size_t>(in.Size() - tail_offset));
  if (!in.ReadAt(tail_offset, tail.data(), tail.size())) {
    return LoadStatus::Fail(LoadFailure::kTruncated, "stored image tail unreadable");
  }
  ByteCursor cursor(tail.data(), tail.size());
  uint32_t page_count = cursor.Word();
  uint32_t patch_count = cursor.Count(4);
  std::vector<uint32_t> patch_values(patch_count);
  for (uint32_t& v : patch_values) v = cursor.Word();
  if (cursor.failed()) return LoadStatus::Fail(LoadFailure::kTruncated, "stored image tail ends early");
  if (page_count > kMaxPages) return Malformed("stored image page count out of range");
  if (!tail_.Decode(cursor)) {
    if (cursor.failed()) return LoadStatus::Fail(LoadFailure::kTruncated, "stored image tail ends early");
    return Malformed("stored image unit tail malformed");
  }
  if (cursor.left() != 0) return Malformed("stored image tail longer than its contents");

  // Everything the unit's builder will resolve must name a page or a patch index of the unit.
  const uint64_t code_end = kCodeSpaceBase + uint64_t{page_count} * kBlockSize;
  auto in_code = [code_end](uint32_t v) { return v == 0 || (v >= kCodeSpaceBase && v < code_end); };
  for (uint32_t v : patch_values) {
    if (!in_code(v)) return Malformed("patch value outside the code pages");
  }
  for (const UnitTail::CharacterRecord& r : tail_.characters) {
    if (r.patch_index == 0 || r.patch_index > patch_count) return Malformed("character record index out of range");
  }
  // The run-time core looks Strings up by hash & (buckets - 1).
  const size_t buckets = tail_.string_table.size();
  if (buckets == 0 || (buckets & (buckets - 1)) != 0) return Malformed("string table size is not a power of two");
  for (uint32_t index : tail_.string_table) {
    if (index > patch_count) return Malformed("string table index out of range");
  }
  for (uint32_t v : tail_.code_maps) {
    if (v == 0 || !in_code(v)) return Malformed("reference map outside the code pages");
  }
  if (!in_code(tail_.class_array)) return Malformed("class array outside the code pages");
  for (const CodeNames::Range& r : tail_.code_names.ranges) {
    // A piece of code never crosses a page: each page lands wherever the code cache puts it.
    if (r.start == 0 || !in_code(r.start) || (r.end - 1) / kBlockSize != r.start / kBlockSize) {
      return Malformed("named code outside a code page");
    }
  }

  code_ranges_.clear();
  for (const CodeNames::Range& r : tail_.code_names.ranges) code_ranges_.emplace_back(r.start, r.end);
  std::sort(code_ranges_.begin(), code_ranges_.end());
  next_range_ = 0;

  page_table_.assign(page_count, 0);
  if (page_count != 0 && !pages_->AllocatePages(page_count, page_table_.data())) {
    page_table_.clear();
    return LoadStatus::Fail(LoadFailure::kOutOfCodeSpace, "code cache full");
  }
  patch_table_.assign(uint64_t{patch_count} + 1, 0);
  for (uint32_t i = 0; i < patch_count; ++i) patch_table_[i + 1] = Translate(patch_values[i]);

  LoadStatus status = unit_->Build(tail_, *this, &areas_);
  if (status.ok()) status = LoadPages(in, tail_offset);
  if (status.ok()) status = unit_->Activate();
  code_chains_.clear();
  patch_chains_.clear();
  absolute_chains_.clear();
  data_chains_.clear();
  page_buffer_ = {};
  code_ranges_ = {};
  page_code_ = {};
  calls_.Clear();
  if (!status.ok() && page_count != 0) pages_->Release();
  return status;
}

LoadStatus StoredImageLoader::LoadPages(ImageInput& in, uint64_t body_end) {
  BodyInflater body(in, kHeaderBytes, body_end);
  std::vector<uint8_t> block;
  page_buffer_.assign(kBlockSize, 0);
  uint32_t page = 0;
  while (page < page_table_.size()) {
    uint32_t size = 0;
    STORED_TRY(ReadBodyWord(body, &size));
    if (size > kMaxRelocationBlockBytes) return Malformed("relocation block too large");
    block.resize(size);
    STORED_TRY(FromBody(body.Read(block.data(), size)));
    STORED_TRY(ReadBatchTables(block));
    uint32_t n = 0;
    STORED_TRY(ReadBodyWord(body, &n));
    if (n > page_table_.size() - page) return Malformed("batch holds more pages than the image");
    for (uint32_t i = 0; i < n; ++i, ++page) {
      uint32_t length = 0;
      STORED_TRY(ReadBodyWord(body, &length));
      if (length > kBlockSize) return Malformed("page length above 8192");
      STORED_TRY(FromBody(body.Read(page_buffer_.data(), length)));
      std::memset(page_buffer_.data() + length, 0, kBlockSize - length);
      calls_.BeginPage();
      STORED_TRY(PatchPage(page, length));
      CodeOnPage(page);
      calls_.RewritePage(page_buffer_.data(), length, page_table_[page], page_code_);
      pages_->CopyPage(page_table_[page], page_buffer_.data());
    }
    if (!BatchSettled()) return Malformed("relocation chain reaches beyond its batch");
  }
  return LoadStatus::Ok();
}

LoadStatus StoredImageLoader::ReadBatchTables(const std::vector<uint8_t>& block) {
  ByteCursor cursor(block.data(), block.size());
  const uint64_t code_keys = uint64_t{page_table_.size()} * kBlocksPerPage;
  const uint64_t patch_groups = (patch_table_.size() - 1) / 512 + 1;
  std::vector<Chain>* tables[kTableCount] = {&code_chains_, &patch_chains_, &absolute_chains_, &data_chains_};
  std::vector<uint8_t> seen;
  for (int t = 0; t < kTableCount; ++t) {
    std::vector<Chain>& chains = *tables[t];
    chains.clear();
    if (t == kCodeTable) seen.assign(code_keys, 0);
    if (t == kPatchTable) seen.assign(patch_groups, 0);
    uint32_t records = cursor.Count(kRecordBytes);
    for (uint32_t i = 0; i < records; ++i) {
      Chain chain{cursor.Word(), cursor.Word()};
      if (t == kCodeTable || t == kPatchTable) {
        if (chain.value >= seen.size()) return Malformed("relocation key outside its table");
        if (seen[chain.value]++ != 0) return Malformed("relocation key given twice in a batch");
      }
      if (t == kDataTable && (chain.value >> 24) != 0) return Malformed("data relocation of an unknown area");
      if (chain.head != 0) chains.push_back(chain);
    }
  }
  if (cursor.failed() || cursor.left() != 0) return Malformed("relocation block malformed");
  return LoadStatus::Ok();
}

void StoredImageLoader::CodeOnPage(uint32_t page) {
  // The ranges were checked to start inside a page and to end in the same page; pages come in
  // ascending order.
  const uint32_t page_start = kCodeSpaceBase + page * kBlockSize;
  page_code_.clear();
  while (next_range_ < code_ranges_.size() && code_ranges_[next_range_].first < page_start) ++next_range_;
  for (; next_range_ < code_ranges_.size() && code_ranges_[next_range_].first - page_start < kBlockSize; ++next_range_) {
    const auto& [start, end] = code_ranges_[next_range_];
    if (end > start) page_code_.emplace_back(start - page_start, end - page_start);
  }
}

bool StoredImageLoader::BatchSettled() const {
  for (const std::vector<Chain>* chains : {&code_chains_, &patch_chains_, &absolute_chains_, &data_chains_}) {
    for (const Chain& c : *chains) {
      if (c.head != 0) return false;
    }
  }
  return true;
}

LoadStatus StoredImageLoader::PatchPage(uint32_t page, uint32_t length) {
  const uint32_t limit = kCodeSpaceBase + page * kBlockSize + length;
  std::vector<Chain>* tables[kTableCount] = {&code_chains_, &patch_chains_, &absolute_chains_, &data_chains_};
  for (int t : kApplyOrder) {
    for (Chain& chain : *tables[t]) {
      if (chain.head != 0 && chain.head < limit) STORED_TRY(ApplyChain(t, page, length, chain));
    }
  }
  return LoadStatus::Ok();
}

LoadStatus StoredImageLoader::TargetOf(int table, const Chain& chain, uint32_t word, uint32_t* target) const {
  uint32_t low = word & kTargetOffsetMask;
  switch (table) {
    case kCodeTable:  // the key was checked against the page count
      *target = Translate(kCodeSpaceBase + (chain.value << 9) + low);
      return LoadStatus::Ok();
    case kPatchTable: {
      uint32_t index = (chain.value << kPatchGroupShift) + low;
      if (index == 0 || index >= patch_table_.size()) return Malformed("patch index outside the patch table");
      *target = patch_table_[index];
      return LoadStatus::Ok();
    }
    case kAbsoluteTable:
      *target = chain.value + low;
      return LoadStatus::Ok();
    default:
      break;
  }
  uint32_t offset = (chain.value & kAreaOffsetMask) + (word & kDataAddendMask);
  switch (chain.value >> kAreaKindShift) {
    case 0:
      if (offset > tail_.reference_area_size) return Malformed("data link outside the reference area");
      *target = areas_.reference + offset;
      break;
    case 1:
      if (offset > tail_.first_byte_area_size) return Malformed("data link outside the first byte area");
      *target = areas_.first_bytes + offset;
      break;
    case 2:
      *target = image_.static_area + offset;
      break;
    default:
      if (offset > tail_.second_area_size) return Malformed("data link outside the second byte area");
      *target = areas_.second_bytes + offset;
      break;
  }
  return LoadStatus::Ok();
}

LoadStatus StoredImageLoader::ApplyChain(int table, uint32_t page, uint32_t length, Chain& chain) {
  const uint32_t page_start = kCodeSpaceBase + page * kBlockSize;
  if (chain.head < page_start) return Malformed("relocation chain starts before its page");
  uint32_t offset = chain.head - page_start;
  for (;;) {
    if (offset % 4 != 0 || offset + 4 > length) return Malformed("relocation link outside its page");
    uint8_t* at = page_buffer_.data() + offset;
    const uint32_t word = GetLe32(at);
    uint32_t target = 0;
    STORED_TRY(TargetOf(table, chain, word, &target));
    if (table != kDataTable && (word & kChainBranchBit) != 0) {
      uint32_t branch = 0;
      Status s = CodeImageWriter::EncodeBranch(page_table_[page] + offset, target, (word >> kChainKindShift) & 0x1F, &branch);
      if (!s.ok()) return LoadStatus::Fail(LoadFailure::kOutOfCodeSpace, s.message());
      target = branch;
      calls_.Wrote(offset, StubCallRewriter::kBranch);
    } else {
      if (table == kPatchTable) unit_->PatchedWord(page_table_[page] + offset, target);
      calls_.Wrote(offset, table == kAbsoluteTable ? StubCallRewriter::kImageAddress : StubCallRewriter::kOtherWord);
    }
    PutLe(at, target, 4);
    const int32_t distance = static_cast<int32_t>(word) >> 15;
    if (distance == 0) {
      chain.head = 0;
      return LoadStatus::Ok();
    }
    // Chains ascend: a link pointing backwards could only be damage (and could loop).
    if (distance < 0) return Malformed("relocation chain runs backwards");
    offset += static_cast<uint32_t>(distance);
    if (offset >= kBlockSize) {
      chain.head = page_start + offset;
      return LoadStatus::Ok();
    }
  }
}

}  // namespace mivo::compiler::stored
