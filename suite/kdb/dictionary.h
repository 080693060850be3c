/*
** dictionary.h - the data dictionary of the practice database: which data files exist, their
** record sizes, their indexes and the key segments of each index.
**
** The suite's dictionary is defined once, as the constant tables of dictionary.cpp. `create`
** writes it into a new database; the engine works from the copy stored in the database, loaded
** into a Dictionary when the database is opened.
*/
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kdb {

/* How a key segment's bytes order. */
enum SegmentType : int {
  kSegInt16 = 1, /* signed 16-bit little-endian integer, numeric order */
  kSegInt32 = 2, /* signed 32-bit little-endian integer, numeric order */
  kSegByte = 3,  /* unsigned byte */
  kSegText = 4,  /* fixed-width text ended by its first zero byte, compared without case */
  kSegRaw = 5    /* raw bytes, byte order */
};

struct SegmentDef {
  int offset; /* where the field stands in the record */
  int width;  /* its width in bytes (2 for kSegInt16, 4 for kSegInt32, 1 for kSegByte) */
  SegmentType type;
};

struct IndexDef {
  int number;       /* file number of the index, after its data file's */
  const char* name;
  bool unique;      /* false: duplicate keys kept in insertion order */
  std::vector<SegmentDef> segments;
};

struct FileDef {
  int number;       /* data file number */
  const char* name;
  int fixedSize;    /* record size, or the fixed part of a variable-length record */
  bool variable;    /* a text part follows, ended by its first zero byte */
  int textOffset;   /* variable files: where the text starts (it may start in the fixed part) */
  int recnoOffset;  /* -1, or where the library writes the record number (int32) on add */
  std::vector<IndexDef> indexes;
  bool kept = false; /* every rewrite and delete keeps the record's previous image (history) */
};

/* The suite's dictionary, in data file order. */
const std::vector<FileDef>& SuiteDictionary();

/* Sets the kept mark of each file of a dictionary loaded from a database from the suite's
** dictionary (by file number). Which files keep their history is this library's rule, not a
** property of a stored database: a database made before history existed keeps it from its
** first use, and no stored table can turn it off. */
void MarkKept(std::vector<FileDef>* files);

/* Sum of the segment widths of an index: its key length. */
int KeyLength(const IndexDef& index);
/* Name of a segment type as the documentation and the tool print it. */
const char* SegmentTypeName(int type);
/* Checks a dictionary for internal consistency (every data file and index number used once, an
** index numbered after its data file, segments inside the record, widths matching their types).
** Returns "" when sound, else the first problem found. */
std::string ValidateDictionary(const std::vector<FileDef>& files);

/* A loaded dictionary with the lookups the engine needs. Index numbers are read in the context
** of a data file: an open file resolves its index numbers among its own indexes, and opening by
** a number opens the data file of that number, or the one owning the index of that number. */
class Dictionary {
 public:
  Dictionary() = default;
  /* Takes a loaded dictionary; its files' kept marks are set as MarkKept sets them. */
  explicit Dictionary(std::vector<FileDef> files);
  const std::vector<FileDef>& Files() const { return files_; }
  /* The data file `number` names: itself when it is a data file, else the file owning the index
  ** of that number; null when neither. */
  const FileDef* FileForNumber(int number) const;
  /* The index `number` of `file`; null when the file has no such index. */
  static const IndexDef* IndexOf(const FileDef& file, int number);
  bool Empty() const { return files_.empty(); }

 private:
  std::vector<FileDef> files_;
  std::vector<int> byNumber_; /* number -> position in files_ + 1, 0 = none (data files first) */
};

}  // namespace kdb
