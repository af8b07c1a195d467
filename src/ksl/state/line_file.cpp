#include "ksl/state/line_file.h"

#include <sys/stat.h>

#include <optional>

#include "ksl/state/host_program.h"
#include "ksl/text/limits.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/paths.h"

namespace zor::ksl {
namespace {

LineFile open_stream(std::string_view name, const char* mode) {
  const auto path = resolve_path(sub_env(name));
  if (!path || dexistC(*path) || !host_program().may_open(*path, *mode != 'r')) return nullptr;
  LineFile file(std::fopen(path->c_str(), mode));
  struct stat facts {};
  // What is read ahead from a pipe is lost to whoever opens it next.
  if (file && fstat(fileno(file.get()), &facts) == 0 && S_ISFIFO(facts.st_mode)) {
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
  }
  return file;
}

}  // namespace

LineFile kslcop(std::string_view name) { return open_stream(name, "re"); }
LineFile kslccr(std::string_view name) { return open_stream(name, "we"); }
LineFile kslcap(std::string_view name) { return open_stream(name, "ae"); }

void kslccl(std::FILE* file) { std::fclose(file); }

Status kslcex(std::string_view name) { return AEXIST(sub_env(name)); }

Result<std::string, LineError> kslcrd(const LineFile& file) {
  std::clearerr(file.get());
  std::string line;
  int c = 0;
  while (line.size() < line_capacity && (c = getc_unlocked(file.get())) != EOF && c != '\n') {
    line += static_cast<char>(c);
  }
  if (line.size() == line_capacity && c != '\n' && c != EOF) {
    // The line end of a line that fills a record is no record of its own.
    c = getc_unlocked(file.get());
    if (c == '\r') {
      c = getc_unlocked(file.get());
      if (c != '\n') {
        std::ungetc(c, file.get());
        std::ungetc('\r', file.get());
      }
    } else if (c != '\n') {
      std::ungetc(c, file.get());
    }
  }
  if (std::ferror(file.get()) != 0) return LineError::failed;
  if (c == EOF && line.empty()) return LineError::end;
  if (c == '\n' && line.ends_with('\r')) line.pop_back();
  return line;
}

Status kslcwr(const LineFile& file, std::string_view line) {
  const std::string record = std::string(line) + '\n';
  return status_of(std::fwrite(record.data(), 1, record.size(), file.get()) == record.size() &&
                   std::fflush(file.get()) == 0);
}

}  // namespace zor::ksl
