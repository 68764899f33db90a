#pragma once

#include "platform/Platform.h"

#include <optional>
#include <streambuf>
#include <string>

namespace batch {

// Standard output as a stream buffer that keeps what stopped it: bytes are gathered and written
// on a flush or when the buffer is full; after the first fault nothing more is written and the
// stream that writes through it fails.
class StandardOutput final : public std::streambuf {
public:
    StandardOutput() : buffer_(kBufferBytes, '\0') { resetBuffer(); }
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    // The first fault, once one happened.
    const std::optional<profile::OutputFault>& fault() const { return fault_; }

protected:
    int_type overflow(int_type c) override {
        if (!writeGathered()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            sputc(traits_type::to_char_type(c));
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return writeGathered() ? 0 : -1; }

private:
    static constexpr std::size_t kBufferBytes = std::size_t{1} << 16;

    void resetBuffer() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

    // Writes what is gathered; false once a write has failed.
    bool writeGathered() {
        if (!fault_ && pptr() != pbase()) {
            fault_ =
                profile::writeStandardOutput({pbase(), static_cast<std::size_t>(pptr() - pbase())});
        }
        resetBuffer();
        return !fault_;
    }

    std::string buffer_;
    std::optional<profile::OutputFault> fault_;
};

} // namespace batch
