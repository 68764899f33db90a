#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <windows.h>

// A handle another program might hold on the file at `path` (UTF-8), with its access and share
// mode, for as long as this object lives: the Windows twin of LockHolder.h.
class HeldFile {
public:
    HeldFile(std::string_view path, DWORD access, DWORD share)
        : handle_(::CreateFileW(
              std::filesystem::path(std::u8string(path.begin(), path.end())).wstring().c_str(),
              access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldFile() { ::CloseHandle(handle_); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};
