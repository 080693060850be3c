/*
** dictionary.cpp - the suite's data dictionary (the one definition of every data file and index
** of a practice database) and the lookups over a loaded dictionary.
**
** Offsets that callers fix are those of the record layouts the host and the suite's modules
** read; the others (free fields chosen for keys, sizes of files whose callers fix none) are this
** library's choice and documented in docs/data-dictionary.md, which is generated from this table.
*/
#include "dictionary.h"

#include <algorithm>
#include <set>

namespace kdb {
namespace {

SegmentDef I16(int o) { return {o, 2, kSegInt16}; }
SegmentDef I32(int o) { return {o, 4, kSegInt32}; }
SegmentDef U8(int o) { return {o, 1, kSegByte}; }
SegmentDef Text(int o, int w) { return {o, w, kSegText}; }
SegmentDef Raw(int o, int w) { return {o, w, kSegRaw}; }

/* A file whose rewrites and deletes keep the previous record image. */
FileDef Kept(FileDef f) {
  f.kept = true;
  return f;
}

constexpr bool kUnique = true;
constexpr bool kDuplicates = false;

/* A data file whose callers read no field but its id: fixed 128 bytes, id (int32) at 2. */
FileDef Plain(int number, const char* name, std::vector<int> idIndexes) {
  FileDef f{number, name, 128, false, 0, -1, {}};
  for (int i : idIndexes) f.indexes.push_back({i, "record id", kUnique, {I32(2)}});
  return f;
}

std::vector<FileDef> Build() {
  std::vector<FileDef> d;
  d.push_back({1, "procedure codes", 469, false, 0, -1,
               {{2, "code id", kUnique, {I32(12)}},
                {3, "code text", kDuplicates, {Text(0, 12)}}}});
  d.push_back({6, "resources", 667, false, 0, -1,
               {{7, "type and id", kUnique, {U8(0), Raw(1, 4)}},
                {8, "type and last name", kDuplicates, {U8(0), Text(8, 21), Text(29, 16)}}}});
  d.push_back(Plain(9, "practice file 9", {10}));
  d.push_back(Plain(16, "practice file 16", {17}));
  d.push_back(Kept({18, "patients", 558, false, 0, -1,
                    {{19, "patient id", kUnique, {I32(2)}},
                     {20, "last, first, middle", kDuplicates, {Text(10, 21), Text(31, 16), Text(47, 2)}},
                     {21, "family id", kDuplicates, {I32(6)}},
                     {22, "first, middle, last", kDuplicates, {Text(31, 16), Text(47, 2), Text(10, 21)}},
                     {23, "chart number", kDuplicates, {Text(113, 10)}},
                     {24, "identity number", kDuplicates, {Text(133, 10)}},
                     {25, "guarantor id", kDuplicates, {I32(172)}},
                     {26, "address id", kDuplicates, {I32(160)}},
                     {27, "preferred name", kDuplicates, {Text(49, 16)}}}}));
  d.push_back(Plain(36, "practice file 36", {37}));
  d.push_back(Plain(38, "practice file 38", {39}));
  d.push_back(Kept({44, "notes", 36, true, 10, -1,
                    {{45, "type, patient, date", kDuplicates, {U8(0), I32(2), I32(6)}}}}));
  d.push_back({47, "definitions", 64, false, 0, -1,
               {{48, "type and number", kUnique, {U8(0), U8(1)}}}});
  d.push_back({49, "addresses", 178, false, 0, -1,
               {{50, "address id", kUnique, {I32(2)}},
                {51, "phone digits", kDuplicates, {Text(130, 16)}}}});
  d.push_back({52, "linked records", 16, false, 0, -1,
               {{53, "link id", kUnique, {I32(2)}},
                {54, "target id", kDuplicates, {I32(6)}}}});
  d.push_back({55, "procedure history", 154, false, 0, -1,
               {{56, "patient, kind, date", kDuplicates, {I32(2), U8(14), I32(16)}},
                {57, "transaction number", kUnique, {I32(6)}},
                {58, "account, date", kDuplicates, {I32(10), I32(16)}},
                {63, "date", kDuplicates, {I32(16)}}}});
  d.push_back(Plain(69, "practice file 69", {70}));
  d.push_back(Plain(71, "practice file 71", {72}));
  d.push_back(Plain(75, "practice file 75", {76}));
  d.push_back(Plain(77, "practice file 77", {78}));
  d.push_back(Plain(83, "practice file 83", {84}));
  d.push_back({87, "month-end closings", 32, false, 0, -1,
               {{88, "type, year, month", kDuplicates, {I16(2), I16(6), I16(4)}}}});
  d.push_back(Kept({90, "periodontal exams", 38 + 54 * 32, false, 0, -1,
                    {{91, "patient, date", kDuplicates, {I32(2), I32(6)}}}}));
  d.push_back(Plain(92, "practice file 92", {93}));
  d.push_back(Plain(94, "practice file 94", {95}));
  d.push_back(Plain(97, "practice file 97", {98}));
  d.push_back(Plain(100, "practice file 100", {101}));
  d.push_back(Plain(106, "practice file 106", {107}));
  d.push_back(Plain(108, "practice file 108", {109}));
  d.push_back(Plain(110, "practice file 110", {111}));
  d.push_back(Kept({113, "exams", 730, false, 0, -1,
                    {{114, "patient, exam date", kUnique, {I32(2), I32(6)}}}}));
  d.push_back(Plain(116, "practice file 116", {117}));
  d.push_back(Kept({120, "exam index records", 568, false, 0, -1,
                    {{121, "patient, exam date", kUnique, {I32(2), I32(6)}}}}));
  d.push_back({124, "payment agreements", 107, false, 0, -1,
               {{125, "agreement number", kUnique, {I32(3)}},
                {126, "state and agreement number", kUnique, {U8(2), I32(3)}}}});
  d.push_back(Plain(207, "practice file 207", {208}));
  d.push_back({268, "link targets", 384, false, 0, -1,
               {{269, "target id", kUnique, {I32(2)}}}});
  d.push_back(Plain(282, "practice file 282", {283}));
  d.push_back({289, "treatment-plan cases", 166, false, 0, 2,
               {{290, "case number", kUnique, {I32(2)}},
                {291, "patient, open flag", kDuplicates, {I32(6), U8(11)}}}});
  d.push_back(Kept({302, "case notes", 187, false, 0, -1, {}}));
  // The utility library's files: users, their rights and their recent patients.
  d.push_back({900, "users", 128, false, 0, 0,
               {{901, "login name", kUnique, {Text(4, 21)}},
                {902, "user number", kUnique, {I32(0)}}}});
  d.push_back({903, "user rights", 8, false, 0, -1,
               {{904, "user, right", kUnique, {I32(0), I16(4)}}}});
  d.push_back({905, "recent patients", 116, false, 0, -1,
               {{906, "user, sequence", kUnique, {I32(0), I32(4)}}}});
  // The signature component's file: one signature per clinical note, strokes as text from 128.
  d.push_back(Kept({910, "note signatures", 160, true, 128, -1,
                    {{911, "patient, note date", kUnique, {I32(0), I32(4)}}}}));
  return d;
}

}  // namespace

const std::vector<FileDef>& SuiteDictionary() {
  static const std::vector<FileDef> dictionary = Build();
  return dictionary;
}

int KeyLength(const IndexDef& index) {
  int n = 0;
  for (const SegmentDef& s : index.segments) n += s.width;
  return n;
}

const char* SegmentTypeName(int type) {
  switch (type) {
    case kSegInt16: return "int16";
    case kSegInt32: return "int32";
    case kSegByte: return "byte";
    case kSegText: return "text";
    case kSegRaw: return "raw";
  }
  return "?";
}

std::string ValidateDictionary(const std::vector<FileDef>& files) {
  std::set<int> dataNumbers, indexNumbers;
  for (const FileDef& f : files) {
    std::string where = "data file " + std::to_string(f.number);
    if (f.number <= 0 || f.number > 32767) return where + ": number out of range";
    if (!dataNumbers.insert(f.number).second) return where + ": defined twice";
    if (f.fixedSize <= 0) return where + ": no fixed size";
    if (f.variable && (f.textOffset < 0 || f.textOffset >= f.fixedSize))
      return where + ": text offset outside the fixed part";
    if (f.recnoOffset >= 0 && f.recnoOffset + 4 > f.fixedSize)
      return where + ": record number field outside the record";
    for (const IndexDef& x : f.indexes) {
      std::string iw = where + ", index " + std::to_string(x.number);
      if (x.number <= f.number || x.number > 32767) return iw + ": must follow its data file";
      if (!indexNumbers.insert(x.number).second) return iw + ": defined twice";
      if (x.segments.empty()) return iw + ": no segments";
      for (const SegmentDef& s : x.segments) {
        if (s.offset < 0 || s.width <= 0 || s.offset + s.width > f.fixedSize)
          return iw + ": segment outside the fixed part";
        int need = s.type == kSegInt16 ? 2 : s.type == kSegInt32 ? 4 : s.type == kSegByte ? 1 : 0;
        if (s.type < kSegInt16 || s.type > kSegRaw) return iw + ": unknown segment type";
        if (need && s.width != need) return iw + ": segment width does not match its type";
      }
      if (KeyLength(x) > 255) return iw + ": key longer than 255 bytes";
    }
  }
  // One number names one thing: opening by a number must not have to guess.
  for (int x : indexNumbers)
    if (dataNumbers.count(x)) return "index " + std::to_string(x) + ": also a data file's number";
  return "";
}

void MarkKept(std::vector<FileDef>* files) {
  for (FileDef& f : *files) {
    f.kept = false;
    for (const FileDef& suite : SuiteDictionary())
      if (suite.number == f.number) f.kept = suite.kept;
  }
}

Dictionary::Dictionary(std::vector<FileDef> files) : files_(std::move(files)) {
  MarkKept(&files_);
  int top = 0;
  for (const FileDef& f : files_) {
    top = std::max(top, f.number);
    for (const IndexDef& x : f.indexes) top = std::max(top, x.number);
  }
  byNumber_.assign(top + 1, 0);
  for (size_t i = 0; i < files_.size(); ++i)
    for (const IndexDef& x : files_[i].indexes) byNumber_[x.number] = int(i) + 1;
  for (size_t i = 0; i < files_.size(); ++i) byNumber_[files_[i].number] = int(i) + 1;
}

const FileDef* Dictionary::FileForNumber(int number) const {
  if (number <= 0 || number >= int(byNumber_.size()) || !byNumber_[number]) return nullptr;
  return &files_[byNumber_[number] - 1];
}

const IndexDef* Dictionary::IndexOf(const FileDef& file, int number) {
  for (const IndexDef& x : file.indexes)
    if (x.number == number) return &x;
  return nullptr;
}

}  // namespace kdb
