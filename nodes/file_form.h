#pragma once

// FileForm: the mix-in of nodes that keep some values in one form in memory and in another in their
// file text. The scene writers switch such a node to its file form just before they write it and
// back just after, so what is written is the file form and memory keeps its own.

class FileForm {
 public:
  virtual ~FileForm() = default;
  virtual void enterFileForm() = 0;
  virtual void leaveFileForm() = 0;
};
