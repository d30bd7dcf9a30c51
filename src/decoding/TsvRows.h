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
  // Column n from a decoded cell of a column of type typeCode.
  void CellText(size_t n, const Cell& cell, int typeCode);
  void EndRow();
  // A cell to decode into before CellText (its buffer is kept).
  Cell& Scratch() { return cell_; }

 private:
  TextBuffer& FieldStart(size_t n);
  void FieldEnd(size_t n);

  TextBuffer* out_ = nullptr;
  size_t columns_ = 0;
  bool ordered_ = true;
  size_t next_ = 0;  // ordered: the column after the last one written in this row
  TextBuffer gathered_;
  std::vector<std::pair<size_t, size_t>> spans_;  // not ordered: each column's text in gathered_
  Cell cell_;
};

}  // namespace wexholt
