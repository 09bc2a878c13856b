#include "engine/store/data_folder.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct FolderState {
  std::string path;
  bool chosen = false;
};

FolderState& Folder() {
  static FolderState f;
  return f;
}

std::string StripTrailingSeparator(std::string p) {
  while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
  return p;
}

std::string PreferenceFolder() {
  char* pref = SDL_GetPrefPath("Vellorin", "Vellorin");
  if (!pref) {
    Log::Error(std::string("data folder: no preference folder (") + SDL_GetError() +
               "); using ./vellorin-data");
    std::string fallback = "vellorin-data";
    std::error_code ec;
    fs::create_directories(fallback, ec);
    return fallback;
  }
  std::string p = StripTrailingSeparator(pref);
  SDL_free(pref);
  return p;
}

std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The rename is only durable once the folder's entry is on disk too.
void SyncFolderOf(const std::string& path) {
  const std::string dir = DataFolder::FolderOf(path);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void Fill(std::string* out, const std::string& text) {
  if (out) *out = text;
}

// Clears the temporary name before a write: nothing but the writer itself puts anything there, so
// whatever stands at it is left over (a file from a crash, a named pipe, a folder someone made) and
// would block every later write. Only that exact path goes: a symbolic link is removed, not
// followed, and a folder is removed with what it holds, its own links removed without following
// them. "" when the name is free, else why it could not be cleared.
std::string ClearTemporary(const std::string& temp) {
  struct stat st {};
  if (::lstat(temp.c_str(), &st) != 0) return "";  // nothing there, or no folder: the create says which
  if (S_ISDIR(st.st_mode)) {
    std::error_code ec;
    fs::remove_all(temp, ec);
    if (ec) return "cannot clear the folder " + temp + " that stands in the way: " + ec.message();
    Log::Warning("data folder: removed the folder " + temp + " that stood at the name a save is written under");
    return "";
  }
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return SystemError("cannot clear", temp);
  return "";
}

}  // namespace

const std::string& DataFolder::Path() {
  FolderState& f = Folder();
  if (!f.chosen) {
    f.path = PreferenceFolder();
    f.chosen = true;
  }
  return f.path;
}

std::string DataFolder::SetPath(const std::string& dir) {
  FolderState& f = Folder();
  f.path = StripTrailingSeparator(dir);
  f.chosen = true;
  std::error_code ec;
  fs::create_directories(f.path, ec);
  if (ec) return "data folder " + f.path + " cannot be created: " + ec.message();
  if (!fs::is_directory(f.path, ec)) return "data folder " + f.path + " is not a folder";
  if (::access(f.path.c_str(), W_OK) != 0) return SystemError("data folder is not writable:", f.path);
  return "";
}

void DataFolder::ClearPath() { Folder() = FolderState{}; }

std::string DataFolder::FilePath(const std::string& name) { return Path() + "/" + name; }

std::string DataFolder::FolderOf(const std::string& path) {
  // Built, not assigned over: g++ 12 misreads the overwrite of a short string as an overlapping copy.
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

bool DataFolder::WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* error) {
  const std::string temp = path + ".tmp";
  if (std::string cleared = ClearTemporary(temp); !cleared.empty()) {
    Fill(error, cleared);
    return false;
  }
  // Anything that appears there meanwhile makes the exclusive create fail instead of stalling (a
  // named pipe would block an open for writing).
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    Fill(error, SystemError("cannot write", temp));
    return false;
  }
  bool ok = WriteAll(fd, bytes);
  std::string failure = ok ? "" : SystemError("cannot write", temp);
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    failure = SystemError("cannot flush", temp);
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = SystemError("cannot close", temp);
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    failure = SystemError("cannot replace", path);
  }
  if (!ok) {
    ::unlink(temp.c_str());
    Fill(error, failure);
    return false;
  }
  SyncFolderOf(path);
  Fill(error, "");
  return true;
}

std::optional<std::string> DataFolder::ReadFile(const std::string& path, std::string* error, std::size_t maxBytes) {
  FileBytes f = ReadRegularFile(path, maxBytes);
  Fill(error, f.error);
  return std::move(f.bytes);
}

}  // namespace engine
