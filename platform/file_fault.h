// Opening a file for reading without ever waiting on what is no file, and
// why a file could not be read, in words for the user.
#pragma once

#include <string>

// What stands at a path where a regular file was looked for.
enum class NotAFile { None, Folder, Pipe, Device, Socket, Other };

// Why a file could not be opened or read: the error number of the call that
// failed, or what stands there instead of a file.
struct FileReadFault {
    int error = 0;
    NotAFile kind = NotAFile::None;
    bool any() const { return error != 0 || kind != NotAFile::None; }
};

// Opens `path` read-only when it is a regular file (a link to one counts).
// A named pipe or a device would make open() wait, or read for ever: it is
// refused from its stat before any open, and again from fstat after an
// open with O_NONBLOCK, should it have taken the name meanwhile. Returns the
// descriptor (close-on-exec), or -1 with the fault.
int openRegularFile(const std::string& path, FileReadFault& fault);

// The reason in words, as a clause: "読み取りの権限がありません",
// "ファイルがありません", "ディスクの読み込みでエラーが発生しました",
// "ファイルではなくフォルダです", "ディスクがいっぱいです", "メモリが足りません",
// "ファイルではなく名前付きパイプです", "ファイルではなくデバイスです"; any other
// error as systemErrorText gives it.
std::string fileReadFaultText(const FileReadFault& fault);
// The same for an error number alone.
std::string fileErrorText(int error);
// "システムエラー EXDEV (18)".
std::string systemErrorText(int error);
