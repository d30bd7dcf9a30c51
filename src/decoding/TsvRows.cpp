/*
 * Runs TsvRowWriter's row cycle: Begin once per table, then for each row StartRow, the field calls
 * and EndRow. Ordered rows are written straight into out, with FieldStart adding the tabs;
 * unordered rows collect each column's text in gathered_ and join it at EndRow.
 */
#include "decoding/TsvRows.h"

#include "decoding/TsvText.h"

namespace wexholt {

void TsvRowWriter::Begin(TextBuffer* out, size_t columnCount, bool ordered) {
  out_ = out;
  columns_ = columnCount;
  ordered_ = ordered;
  // Every span starts empty, so a column that gets no field is written as empty text.
  spans_.assign(columnCount, {0, 0});
}

void TsvRowWriter::StartRow() {
  next_ = 0;
  if (!ordered_) {
    gathered_.clear();
    // gathered_ starts again at offset zero, so the previous row's spans must be cleared as well.
    for (auto& span : spans_) span = {0, 0};
  }
}

void TsvRowWriter::ValueText(size_t n, TextBuffer& out, const DirectColumn& plan, const uint8_t* bytes, size_t count,
                             FieldSource source, const DecoderSettings& settings) {
  std::string_view stored;
  switch (AppendFieldTextDirect(plan, bytes, count, source, out, stored)) {
    case DirectResult::kWritten:
      break;
    case DirectResult::kStoredBytes:
      AppendTsvEscaped(out, stored);
      break;
    case DirectResult::kNone:
      DecodeFieldText(*plan.column, bytes, count, source, settings, cell_);
      // Plain types cannot hold an escaped character, so their text skips the escape scan.
      if (IsPlainTextType(plan.column->typeCode)) out.append(cell_.text);
      else AppendTsvEscaped(out, cell_.text);
      break;
  }
  FieldEnd(n);
}

void TsvRowWriter::CellText(size_t n, const Cell& cell, int typeCode) {
  // A column out of range, or in an ordered row one before a column already written, is dropped.
  if (n >= columns_ || (ordered_ && n < next_)) return;
  TextBuffer& out = FieldStart(n);
  if (IsPlainTextType(typeCode)) out.append(cell.text);
  else AppendTsvEscaped(out, cell.text);
  FieldEnd(n);
}

void TsvRowWriter::EndRow() {
  if (ordered_) {
    // With nothing written, columns-1 tabs separate the empty fields; otherwise one tab is needed
    // per column after the last one written: 5 columns, next_ 3, gives 2 tabs.
    const size_t tabs = columns_ == 0 ? 0 : (next_ == 0 ? columns_ - 1 : columns_ - next_);
    char* p = out_->Reserve(tabs + 1);
    if (tabs == 1) {
      *p++ = '\t';
    } else {
      for (size_t i = 0; i < tabs; ++i) *p++ = '\t';
    }
    *p++ = '\n';
    out_->Commit(p);
    return;
  }
  for (size_t n = 0; n < columns_; ++n) {
    if (n > 0) out_->push_back('\t');
    out_->append(gathered_.data() + spans_[n].first, spans_[n].second - spans_[n].first);
  }
  out_->push_back('\n');
}

}  // namespace wexholt
