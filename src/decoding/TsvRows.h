// TsvRowWriter: lines of tab-separated output written by the readers themselves, field by field,
// for a whole-table output that needs no cells (every row goes out as soon as it is decoded).
//
// A line holds one field per column in column order, separated by tabs and ended by a line feed.
// A column the record gives no field for is empty. A field's text is the cell text DecodeFieldText
// gives (NULL as "NULL"), with the TSV escapes of AppendTsvEscaped for every column type whose text
// is not plain (IsPlainTextType): the line is byte for byte what formatting the row's cells gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "decoding/ByteView.h"
#include "decoding/Digits.h"
#include "decoding/FieldText.h"
#include "decoding/TextBuffer.h"
#include "definitions/TableModel.h"

namespace wexholt {

class TsvRowWriter {
 public:
  // Lines of columnCount columns go to out. ordered: every row's fields come in rising column
  // order, so that they are written straight into out; otherwise they are gathered first.
  void Begin(TextBuffer* out, size_t columnCount, bool ordered);
  bool Active() const { return out_ != nullptr; }

  void StartRow();
  // Column n from its stored bytes (as DecodeFieldText takes them).
  void Value(size_t n, const DirectColumn& plan, const uint8_t* bytes, size_t count, FieldSource source,
             const DecoderSettings& settings);
  void Null(size_t n);
  // Column n from an InnoDB integer field: len bytes big-endian, the sign bit inverted unless
  // isUnsigned (the text DecodeFieldText gives for the integer type of that width).
  void InnoInteger(size_t n, const uint8_t* bytes, size_t len, bool isUnsigned);
  // Column n from a decoded cell of a column of type typeCode.
  void CellText(size_t n, const Cell& cell, int typeCode);
  void EndRow();
  // A cell to decode into before CellText (its buffer is kept).
  Cell& Scratch() { return cell_; }

 private:
  TextBuffer& FieldStart(size_t n);
  void FieldEnd(size_t n);
  // Value after FieldStart, for everything but a full-width integer.
  void ValueText(size_t n, TextBuffer& out, const DirectColumn& plan, const uint8_t* bytes, size_t count,
                 FieldSource source, const DecoderSettings& settings);

  TextBuffer* out_ = nullptr;
  size_t columns_ = 0;
  bool ordered_ = true;
  size_t next_ = 0;  // ordered: the column after the last one written in this row
  TextBuffer gathered_;
  std::vector<std::pair<size_t, size_t>> spans_;  // not ordered: each column's text in gathered_
  Cell cell_;
};

inline TextBuffer& TsvRowWriter::FieldStart(size_t n) {
  if (!ordered_) {
    if (n < columns_) spans_[n].first = gathered_.size();
    return gathered_;
  }
  // The tabs before column n: one per column boundary not yet written.
  size_t tabs = next_ == 0 ? n : n - next_ + 1;
  char* p = out_->Reserve(tabs);
  if (tabs == 1) {  // the usual case: the column right after the one written last (no memset call)
    *p++ = '\t';
  } else {
    for (size_t i = 0; i < tabs; ++i) *p++ = '\t';
  }
  out_->Commit(p);
  next_ = n + 1;
  return *out_;
}

inline void TsvRowWriter::FieldEnd(size_t n) {
  if (!ordered_ && n < columns_) spans_[n].second = gathered_.size();
}

inline void TsvRowWriter::Null(size_t n) {
  if (n >= columns_ || (ordered_ && n < next_)) return;
  FieldStart(n).append(kNullText, 4);
  FieldEnd(n);
}

namespace tsv_detail {

// The integer of an integer column's width (1, 2, 3, 4 or 8 bytes; 0 otherwise), little- or
// big-endian. A fixed width per case lets each read be one load (always inlined, so that it is).
[[gnu::always_inline]] inline uint64_t IntegerOfWidth(const uint8_t* bytes, size_t len, bool bigEndian) {
  const ByteView v(bytes, len);
  switch (len) {
    case 1: return v.u8(0);
    case 2: return bigEndian ? v.be16(0) : v.le16(0);
    case 3: return bigEndian ? v.be24(0) : v.le24(0);
    case 4: return bigEndian ? v.be32(0) : v.le32(0);
    case 8: return bigEndian ? v.be64(0) : v.le64(0);
    default: return 0;
  }
}

// The text of a width-byte two's-complement integer u (or of u unsigned) at p; returns the end.
inline char* PutInteger(char* p, uint64_t u, size_t width, bool isUnsigned) {
  if (isUnsigned) return PutUnsigned(p, u);
  const unsigned shift = static_cast<unsigned>(64 - 8 * width);
  return PutSigned(p, static_cast<int64_t>(u << shift) >> shift);
}

}  // namespace tsv_detail

inline void TsvRowWriter::Value(size_t n, const DirectColumn& plan, const uint8_t* bytes, size_t count,
                                FieldSource source, const DecoderSettings& settings) {
  if (n >= columns_ || (ordered_ && n < next_)) return;
  TextBuffer& out = FieldStart(n);
  if (plan.intWidth != 0 && count == plan.intWidth && bytes) {
    // An integer of its full width in the little-endian row-image form.
    out.Commit(tsv_detail::PutInteger(out.Reserve(24), tsv_detail::IntegerOfWidth(bytes, count, false), count, plan.intUnsigned));
    FieldEnd(n);
    return;
  }
  ValueText(n, out, plan, bytes, count, source, settings);
}

inline void TsvRowWriter::InnoInteger(size_t n, const uint8_t* bytes, size_t len, bool isUnsigned) {
  if (n >= columns_ || (ordered_ && n < next_) || len == 0 || len > 8) return;
  TextBuffer& out = FieldStart(n);
  uint64_t u = tsv_detail::IntegerOfWidth(bytes, len, true);
  if (!isUnsigned) u ^= uint64_t{1} << (8 * len - 1);  // the stored sign bit is inverted
  out.Commit(tsv_detail::PutInteger(out.Reserve(24), u, len, isUnsigned));
  FieldEnd(n);
}

}  // namespace wexholt
