// Conversion between code-page bytes and UTF-16 on plain buffers: the ISO 8859 pages, Thai, Big5
// and GB2312, selected by a numeric key (the converter classes' codePage field). The keys 865,
// 874, 1257 and 38598 select the ISO 8859-10, -11 (TIS-620), -13 and -14 pages.
//
// Undecodable bytes become U+FFFD and unmappable characters '?'; nothing fails on content.
#pragma once

#include <cstdint>

#include "classlib/natives/codepages/tables.h"

extern "C" {

// Decodes up to count bytes into at most room characters; *consumed gets the bytes used (a lead
// byte that ends the input stays unused). Answers the characters written, -1 for an unknown key.
// With a null out it only counts, without looking pairs up.
int32_t OPL_charconv_decode(int32_t key, const uint8_t* bytes, int32_t count, uint16_t* out, int32_t room,
                            int32_t* consumed);
// Encodes whole characters while their bytes fit room; answers the bytes written, -1 for an
// unknown key. With a null out it answers the size the characters need.
int32_t OPL_charconv_encode(int32_t key, const uint16_t* chars, int32_t count, uint8_t* out, int32_t room);

int32_t OPL_charconv_decodeSingleByte(int32_t key, const uint8_t* bytes, int32_t count, uint16_t* out,
                                      int32_t room, int32_t* consumed);
int32_t OPL_charconv_encodeSingleByte(int32_t key, const uint16_t* chars, int32_t count, uint8_t* out,
                                      int32_t room);
int32_t OPL_charconv_decodeGB2312(const uint8_t* bytes, int32_t count, uint16_t* out, int32_t room,
                                  int32_t* consumed);
int32_t OPL_charconv_decodeBig5(const uint8_t* bytes, int32_t count, uint16_t* out, int32_t room,
                                int32_t* consumed);
uint16_t OPL_charconv_gb2312ToUnicode(int32_t lead, int32_t trail);
uint16_t OPL_charconv_big5ToUnicode(int32_t lead, int32_t trail);
// The bytes the character takes (1 or 2), written when they fit room.
int32_t OPL_charconv_unicodeToGB2312(uint16_t c, uint8_t* out, int32_t room);
int32_t OPL_charconv_unicodeToBig5(uint16_t c, uint8_t* out, int32_t room);
// The code-table index of c, or -1.
int32_t OPL_charconv_sparseIndex(const mivo::codepages::SparseIndexRange* records, int32_t count, uint16_t c);

}  // extern "C"
