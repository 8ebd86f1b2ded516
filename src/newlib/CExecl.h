// The table reader: a tab-separated text file loaded whole and split into cells once.
//
// A line ends with a carriage return and the byte after it (the line feed of CR LF) is dropped;
// text after the last carriage return is not part of the table. Cells are split at single tabs.
// A cell that begins and ends with a double quote loses both. Rows and columns count from 0.
// Cell texts handed out point into the reader's own buffer and stay valid until Close.
#pragma once

// At most this many lines of a file are read; the rest is left out with a log line.
constexpr int kExeclMaxLines = 10240;
// A table whose rows times widest row pass this is refused (log line, empty table).
constexpr int kExeclMaxCells = 1 << 23;

class CExecl {
 public:
  CExecl() = default;
  ~CExecl() { Close(); }
  CExecl(const CExecl&) = delete;
  CExecl& operator=(const CExecl&) = delete;

  // Reads the file (on disk, else inside its folder's package) and builds the cell index.
  // A file that cannot be read gives an empty table and a log line. Returns 1 when the file
  // was read.
  int Open(const char* path);
  void Close();

  // Sequential reads: SetRow moves the read column back to 0 and returns 1 when the row
  // exists; the loader carries the row, the reads carry the column.
  int SetRow(int row);
  // The number or text of the cell at the read column; both move the read column on.
  int ReadInt(int row);
  const char* ReadText(int row);
  // When the cell at the read column exists and is numeric: stores it, moves on, returns 1.
  // Otherwise returns 0 and stays.
  int TryReadInt(int row, int* value);

  // Direct reads: "" and 0 for cells that do not exist, 0 for cells that are not numeric.
  const char* CellText(int column, int row) const;
  int CellInt(int column, int row) const;

  int RowCount() const { return rows_; }
  int WidestRow() const { return widest_; }
  int CellCount(int row) const;  // cells of that line (tabs + 1), 0 when the row does not exist

  // The number rule of the cells: returns whether the text is numeric and stores its value
  // (0 when it is not numeric, or when no digits come first).
  static bool Number(const char* text, int* value);

 private:
  bool Build(const char* path, int n);
  const char* Cell(int column, int row) const;

  char* text_ = nullptr;    // the file and a final zero byte; tabs and line ends become zeros
  char** cells_ = nullptr;  // rows_ x widest_ cell pointers into text_
  int* counts_ = nullptr;   // cells per row
  int rows_ = 0;
  int widest_ = 0;
  int column_ = 0;  // read column
};

// Copies a cell text into a fixed field of `size` bytes, cut so that it ends at a character
// boundary of Big5 (IsLeadByte) and is always terminated.
void CopyField(char* field, int size, const char* text);
