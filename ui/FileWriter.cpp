/*
 * Passes bytes from the caller to a writing thread through a queue guarded by mutex_, with
 * changed_ waking the thread. put() adds pieces, run() takes them off one at a time and writes
 * them with the mutex released, and commit() lets it finish once the queue is empty. The outcome
 * comes back through result_, which run() sets once, just before it returns.
 */
#include "ui/FileWriter.h"

#include "ui/SaveToFile.h"

#include <QSaveFile>

namespace korvex::ui {

FileWriter::FileWriter(const QString& path) : path_(path), thread_([this] { run(); }) {}

// The join waits for a write in progress, since run() looks at abandon_ only between pieces.
FileWriter::~FileWriter()
{
    {
        const std::lock_guard lock(mutex_);
        abandon_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool FileWriter::behind() const
{
    const std::lock_guard lock(mutex_);
    // This is only advice to the caller: put() still takes a piece at the limit.
    return waiting_ >= most_waiting;
}

bool FileWriter::put(std::string_view bytes)
{
    {
        const std::lock_guard lock(mutex_);
        if (result_)
            return false;
        pieces_.emplace_back(bytes);
        waiting_ += bytes.size();
    }
    changed_.notify_all();
    return true;
}

void FileWriter::commit()
{
    {
        const std::lock_guard lock(mutex_);
        commit_ = true;
    }
    changed_.notify_all();
}

std::optional<QString> FileWriter::result() const
{
    const std::lock_guard lock(mutex_);
    return result_;
}

bool FileWriter::failed() const
{
    const std::lock_guard lock(mutex_);
    return result_ && !result_->isEmpty();
}

void FileWriter::run()
{
    // Made, used and dropped on this thread only; dropped unwritten it
    // removes its temporary file.
    QSaveFile file(path_);
    // Unbuffered, so a write that fails says why at once, whichever piece
    // it was, rather than a flush at the end saying less.
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    std::unique_lock lock(mutex_);
    if (!opened) {
        result_ = save_failure(path_, file.errorString());
        return;
    }
    for (;;) {
        changed_.wait(lock, [&] { return abandon_ || commit_ || !pieces_.empty(); });
        // Looked at before the queue and commit_, so abandoning wins over pieces still waiting.
        if (abandon_) {
            file.cancelWriting();
            return;
        }
        if (pieces_.empty()) { // committed, and every piece written
            lock.unlock();
            const bool written = file.commit();
            const QString why = file.errorString();
            lock.lock();
            result_ = written ? QString() : save_failure(path_, why);
            return;
        }
        const std::string piece = std::move(pieces_.front());
        pieces_.pop_front();
        // The piece is written without the lock, so put(), behind() and result() need not wait for
        // the disk.
        lock.unlock();
        const bool written = write_all(file, piece);
        const QString why = written ? QString() : file.errorString();
        if (!written)
            file.cancelWriting();
        lock.lock();
        // Taken off only now, so a piece being written still counts as waiting.
        waiting_ -= piece.size();
        if (!written) {
            result_ = save_failure(path_, why);
            pieces_.clear();
            return;
        }
    }
}

} // namespace korvex::ui
