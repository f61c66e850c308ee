/*
 * Writes the outcome of a records check into a log sink as coloured runs. The sink is cleared
 * first, so each call replaces the whole text; then come the problem, the levels and the overall
 * verdict, which is written even when there are no levels.
 */
#include "ui/RecordsText.h"

namespace korvex::ui {
namespace {

const TRgb problem_colour{255, 110, 90};

std::u16string text(const std::string& utf8) { return QString::fromStdString(utf8).toStdU16String(); }

void put(TLogSink& sink, const std::string& utf8, std::optional<TRgb> colour = {}, bool bold = false)
{
    sink.append_run(TLogRun{text(utf8), colour, bold});
}

} // namespace

void write_records_words(TLogSink& sink, const TRecordsWords& words, const QString& problem)
{
    sink.clear_log();
    if (!problem.isEmpty())
        sink.append_run(TLogRun{(QStringLiteral("Left out until it is mended: ") + problem +
                                 QStringLiteral("\r\n"))
                                    .toStdU16String(),
                                problem_colour, false});
    for (const TLevelWords& level : words.levels) {
        put(sink, level.record, colors::white, true);
        const std::optional<TRgb> verdict_colour =
            level.stands_out ? std::optional<TRgb>(colors::yellow) : std::nullopt;
        put(sink, ": " + level.verdict, verdict_colour, level.stands_out);
        if (!level.interval.empty())
            put(sink, "; " + level.interval);
        put(sink, "\r\n");
        std::string more;
        // The first part present starts the line with an indent and later ones follow "; ", so a
        // missing part leaves no stray separator. With all three empty the line is left out.
        for (const std::string* part : {&level.outcomes, &level.power, &level.streak})
            if (!part->empty())
                more += (more.empty() ? "    " : "; ") + *part;
        if (!more.empty())
            put(sink, more + "\r\n");
    }
    put(sink, words.overall, words.looks_unfair
                                 ? std::optional<TRgb>(colors::yellow)
                                 : std::optional<TRgb>(colors::aqua),
        true);
}

} // namespace korvex::ui
