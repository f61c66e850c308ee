#pragma once
// A file written whole or not at all (as save_to_file writes it) by a thread
// of its own, so that a disk that is slow, full or throttling never holds
// the window: the window hands over pieces and goes on; the thread writes
// them in order. At most a few megabytes wait in between, so memory stays
// flat however large the file.

#include <QString>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace korvex::ui {

class FileWriter {
public:
    // Opens `path` on the thread.
    explicit FileWriter(const QString& path);
    // Unless committed, the file is abandoned: nothing of it is left.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Whether as much waits as may: hand over more only once it is not.
    bool behind() const;
    // False once writing failed (what was handed over is dropped then).
    bool put(std::string_view bytes);
    // After the last piece: the file replaces whatever was at its path once
    // every byte is on disk.
    void commit();
    // Nothing while writing; then empty where the file was written, or what
    // went wrong, in a sentence for the user.
    std::optional<QString> result() const;
    bool failed() const;

    // How many bytes may wait for the disk.
    static constexpr std::size_t most_waiting = 8u << 20;

private:
    void run();

    const QString path_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> pieces_;
    std::size_t waiting_ = 0;
    bool commit_ = false;
    bool abandon_ = false;
    std::optional<QString> result_;
    std::thread thread_; // last: started once everything above is
};

} // namespace korvex::ui
