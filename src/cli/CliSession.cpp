/*
 * Runs the scan workflow without a window and answers lookups from the tree it fills. Scan checks
 * and normalises a data directory, opens it through the workflow and waits for the scan to end.
 * The lookups then walk the ui tree: the "MYSQL database" root, the data path, the database, then
 * "Tables" or another folder. Each lookup prints an error and returns kNoTreeItem when any step is
 * missing, so Scan must come first, since it also sets dataPath. BlockWriter gathers output into
 * blocks and writes them to a descriptor, and it stops writing after the first failed write.
 */
#include "cli/CliSession.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "decoding/Text.h"
#include "decoding/TsvText.h"

namespace wexholt {

namespace fs = std::filesystem;

namespace {
// Output is gathered up to 1 << 20 = 1048576 bytes before one write call.
constexpr size_t kWriterBlock = 1 << 20;
}

void PrintError(const std::string& text) { std::fprintf(stderr, "wexholt: %s\n", text.c_str()); }

CliSession::CliSession() : workflow(app, ui) {}

int CliSession::Scan(const std::string& dataDirectory) {
  std::error_code ec;
  // The error_code forms of absolute and is_directory report failure through ec instead of
  // throwing.
  fs::path path = fs::absolute(fs::path(dataDirectory), ec);
  if (ec || !fs::is_directory(path, ec)) {
    PrintError("data directory not found: " + dataDirectory);
    return kExitNotFound;
  }
  // Opening an iterator proves the directory can be listed, so a directory without read permission
  // is refused here and not during the scan.
  fs::directory_iterator probe(path, ec);
  if (ec) {
    PrintError("data directory cannot be read: " + dataDirectory);
    return kExitNotFound;
  }
  // DatabaseItem looks this text up as a tree label, so it has to be formed the same way the scan
  // labels the path's item.
  dataPath = WithTrailingSeparator(CollapseDoubleSeparators(path.lexically_normal().string()));
  RunPaths paths;
  paths.databasePath = dataPath;
  workflow.OpenWithPaths(paths);
  // Waiting means the tree is complete before any lookup walks it.
  workflow.WaitForScan();
  return kExitOk;
}

bool CliSession::SplitQualifiedName(const std::string& qualified, std::string& database, std::string& name) {
  size_t dot = qualified.find('.');
  // The text splits at its first dot, so "a.b.c" gives database "a" and name "b.c". "a." and ".t"
  // are refused.
  if (dot == std::string::npos || dot == 0 || dot + 1 == qualified.size()) {
    PrintError("expected DATABASE.NAME, got: " + qualified);
    return false;
  }
  database = qualified.substr(0, dot);
  name = qualified.substr(dot + 1);
  return true;
}

TreeItem CliSession::DatabaseItem(const std::string& database) {
  TreeItem root = ui.FindChild(kNoTreeItem, "MYSQL database");
  TreeItem pathItem = root == kNoTreeItem ? kNoTreeItem : ui.FindChild(root, dataPath);
  TreeItem item = pathItem == kNoTreeItem ? kNoTreeItem : ui.FindChild(pathItem, database);
  if (item == kNoTreeItem) PrintError("database not found: " + database + " (in " + dataPath + ")");
  return item;
}

TreeItem CliSession::TableItem(const std::string& database, const std::string& table) {
  TreeItem db = DatabaseItem(database);
  if (db == kNoTreeItem) return kNoTreeItem;
  TreeItem tables = ui.FindChild(db, "Tables");
  TreeItem found = tables == kNoTreeItem ? kNoTreeItem : ui.FindChild(tables, table);
  // As a fallback, the name is compared case-insensitively, and it counts only when exactly one
  // child matches: "Users" and "USERS" both present make "users" not found.
  if (found == kNoTreeItem && tables != kNoTreeItem) {
    const std::string wanted = ToLowerAscii(table);
    int matches = 0;
    for (TreeItem t : ui.tree.Children(tables)) {
      if (ToLowerAscii(ui.tree.Label(t)) == wanted) {
        found = t;
        ++matches;
      }
    }
    if (matches != 1) found = kNoTreeItem;
  }
  if (found == kNoTreeItem) PrintError("table not found: " + database + "." + table);
  return found;
}

TreeItem CliSession::FolderChild(const std::string& database, const std::string& folder, const std::string& name) {
  TreeItem db = DatabaseItem(database);
  if (db == kNoTreeItem) return kNoTreeItem;
  TreeItem container = ui.FindChild(db, folder);
  TreeItem found = container == kNoTreeItem ? kNoTreeItem : ui.FindChild(container, name);
  if (found == kNoTreeItem) {
    // Only the "Views" folder is reported as a view; any other folder is reported as a missing
    // trigger file.
    PrintError((folder == "Views" ? "view not found: " : "trigger file not found for table: ") + database + "." +
               name);
  }
  return found;
}

const TableEntry& CliSession::EntryOf(TreeItem tableItem) {
  // The table item's tree data is a 1-based index into tableEntries; at throws std::out_of_range
  // when the index does not fit.
  return workflow.tableEntries.at(static_cast<size_t>(ui.tree.Data(tableItem) - 1));
}

std::string CliSession::FolderOf(const TableEntry& entry) const {
  return workflow.databaseFolders.at(static_cast<size_t>(entry.databaseIndex));
}

void CliSession::Show(TreeItem item) {
  ui.TreeSelect(item);
  workflow.ShowTreeItem(item);
}

void AppendTsvCell(std::string& out, std::string_view text) { AppendTsvEscaped(out, text); }

void BlockWriter::Write(std::string_view bytes) {
  // Only an empty buffer lets a large write bypass it, because buffered bytes must reach the
  // descriptor first to keep the output in order.
  if (buffer_.empty() && bytes.size() >= kWriterBlock) {
    // A block of its own size goes out as it is, without a copy.
    WriteAll(bytes.data(), bytes.size());
    return;
  }
  buffer_.append(bytes);
  if (buffer_.size() >= kWriterBlock) Flush();
}

void BlockWriter::WriteAll(const char* data, size_t size) {
  // The loop covers partial writes. Once failed_ is set, every later write is skipped.
  while (size > 0 && !failed_) {
    ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      // A write interrupted by a signal is retried with the same bytes.
      if (errno == EINTR) continue;
      failed_ = true;
      break;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

bool BlockWriter::Flush() {
  WriteAll(buffer_.data(), buffer_.size());
  // The buffer is dropped even after a failure. The result is false once any write has failed, not
  // only this one.
  buffer_.clear();
  return !failed_;
}

}  // namespace wexholt
