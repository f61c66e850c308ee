/*
 * Saves a file in slices under LongWork: each step lets the source write one stretch through the
 * sink into the FileWriter, waiting while the writer is behind. After the last stretch the source
 * may refuse the file; otherwise it is committed, and later steps wait for the writer's result.
 * The step and the closing callback share one Saving.
 */
#include "ui/SaveJob.h"

#include "ui/FileWriter.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace korvex::ui {
namespace {

// The sink captures this, so a Saving must stay at one address; start_save keeps it behind a
// shared_ptr.
struct Saving {
    explicit Saving(const QString& path) : file(path) {}
    FileWriter file;
    TByteSink sink = [this](std::string_view bytes) { return file.put(bytes); };
    SaveSource source; // made after the sink it writes into
    QString refused;   // the source's own reason
    bool committed = false;
};

} // namespace

// The dialog and message box are held by reference until the work ends, so both must outlive it.
void start_save(SaveJob job, SaveDialog& dialog, const MessageBox& message_box)
{
    auto saving = std::make_shared<Saving>(job.choice.path);
    saving->source = job.source(saving->sink);
    LongWork::Job long_job;
    long_job.title = job.title;
    long_job.step = [saving] {
        Saving& s = *saving;
        // Nothing more is produced after a commit or a failure; an empty result means the writer
        // has not finished yet.
        if (s.committed || s.file.failed())
            return s.file.result() ? LongWork::Step::done : LongWork::Step::waiting;
        if (s.file.behind())
            return LongWork::Step::waiting;
        if (s.source.write_some() && !s.file.failed())
            return LongWork::Step::more;
        s.refused = s.source.finish();
        if (!s.refused.isEmpty())
            return LongWork::Step::done;
        s.file.commit();
        s.committed = true;
        return LongWork::Step::more;
    };
    long_job.progress = saving->source.progress;
    QPointer<QWidget> parent = job.parent;
    long_job.finished = [saving, job, &dialog, &message_box,
                         parent](LongWork::End end) mutable {
        bool written = false;
        // Any other end leaves written false and skips the dialog, but done is still called.
        if (end == LongWork::End::done) {
            const QString failure =
                !saving->refused.isEmpty() ? saving->refused : saving->file.result().value_or(QString());
            written = dialog.written(parent, job.choice, failure, message_box);
        }
        saving.reset(); // unwritten, the file goes before anyone hears of it
        if (job.done)
            job.done(written);
    };
    LongWork::run(job.parent, std::move(long_job));
}

} // namespace korvex::ui
