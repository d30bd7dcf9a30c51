// Where the columns of a MyISAM row lie and how one column of a row image becomes a cell; shared by
// the fixed-row and the dynamic-row readers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decoding/ByteView.h"
#include "decoding/FieldText.h"
#include "definitions/TableReader.h"

namespace wexholt {

// True when the column's NULL flag is set among the row's NULL-flag bytes.
inline bool NullFlagSet(const MyisamColumnPlace& place, ByteView nullFlags) {
  return place.nullMask && (nullFlags.u8(place.nullPos) & place.nullMask) == place.nullMask;
}

// The cell of one column: "NULL" when its NULL flag is set in nullFlags, otherwise the text of its
// bytes. A BIT column whose n % 8 high bits lie among the NULL flags gets them put in front of its
// stored bytes first.
void DecodeMyisamColumn(const ColumnDef& column, const MyisamColumnPlace& place, const uint8_t* bytes,
                        size_t count, ByteView nullFlags, FieldSource source, const DecoderSettings& settings,
                        Cell& out);

// DecodeMyisamColumn for column k of the row target holds.
void PutMyisamColumn(const MyisamRowTarget& target, size_t k, const ColumnDef& column, const MyisamColumnPlace& place,
                     const uint8_t* bytes, size_t count, ByteView nullFlags, FieldSource source,
                     const DecoderSettings& settings);

}  // namespace wexholt
