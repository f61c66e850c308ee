/*
 * Writes a tracker's finished climbs as CSV in UTF-8 through a caller's sink. The constructor
 * fixes the row count, the settings and the tracker's forget count, then puts the header. Each
 * write_rows call goes on where the last one stopped: it works out the chances of lengths not met
 * before, then puts the rows. A changed forget count ends the writing, as the same indexes would
 * then mean other climbs, and finish reports that as a failure too.
 */
#include "engine/session/climb_csv.h"

#include "engine/odds/odds.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace korvex {
namespace {

void put_number(TUtf8Writer& out, std::uint64_t value)
{
    // A 64-bit value has at most 20 digits, so to_chars can't run out of room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.put_bytes(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void put_percent(TUtf8Writer& out, double chance)
{
    // to_chars ignores the locale, so the decimal point can't turn into a comma and split the
    // field. A chance of 0.0312 gives "3.12".
    char digits[32];
    const double percent = std::clamp(chance, 0.0, 1.0) * 100;
    const auto end =
        std::to_chars(digits, digits + sizeof digits, percent, std::chars_format::fixed, 2).ptr;
    out.put_bytes(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

} // namespace

void put_csv_field(TUtf8Writer& out, std::u16string_view field)
{
    if (field.find_first_of(u",\"\r\n") == std::u16string_view::npos) {
        out.put(field);
        return;
    }
    out.put_bytes("\"");
    std::size_t start = 0;
    for (std::size_t quote = field.find(u'"'); quote != std::u16string_view::npos;
         quote = field.find(u'"', start)) {
        // Each piece runs up to and including a quote, and a second quote follows it: a"b becomes
        // "a""b".
        out.put(field.substr(start, quote + 1 - start));
        out.put_bytes("\"");
        start = quote + 1;
    }
    out.put(field.substr(start));
    out.put_bytes("\"");
}

TClimbCsvWriter::TClimbCsvWriter(const TClimbTracker& climbs, TByteSink sink)
    : climbs_(climbs), sink_(std::move(sink)), out_(sink_), rows_(climbs.recorded()), forgets_(climbs.forgets()),
      params_(climbs.params())
{
    out_.put_bytes("climb,presses,crystallizations,percentile,item,rate,safe,max\r\n");
}

bool TClimbCsvWriter::write_rows(std::size_t count)
{
    if (!out_.ok() || forgotten())
        return false;
    // Taking the smaller of `count` and what is left before adding keeps a huge `count` from
    // overflowing the sum.
    const std::size_t end = std::min(rows_, next_ + std::min(count, rows_ - next_));
    const std::shared_ptr<const TRulebook>& rules = climbs_.rules();
    const bool judged = !rules || rules->pity.kind == TPityKind::none;
    // Under a pity rule neither odds object is made, so `judged` must guard every use of them
    // below.
    if (next_ < end && rules && judged && !rules_odds_)
        rules_odds_.emplace(*rules, 0, 0);
    else if (next_ < end && !rules && !odds_)
        odds_.emplace(params_);
    new_lengths_.clear();
    // try_emplace puts a placeholder of 0, so a length met twice in the stretch is asked for once.
    for (std::size_t i = next_; i < end; ++i)
        if (chance_within_.try_emplace(climbs_.record(i).presses, 0.0).second)
            new_lengths_.push_back(static_cast<double>(climbs_.record(i).presses));
    if (!new_lengths_.empty() && judged) {
        const std::vector<double> chances = rules_odds_ ? rules_odds_->chances_within(new_lengths_)
                                                        : odds_->chances_within(new_lengths_);
        for (std::size_t i = 0; i < chances.size(); ++i)
            chance_within_[static_cast<std::uint64_t>(new_lengths_[i])] = chances[i];
    }
    for (; next_ < end && out_.ok(); ++next_) {
        const TClimbTracker::TRecord record = climbs_.record(next_);
        put_number(out_, record.number);
        for (const std::uint64_t value : {record.presses, record.crystallizations}) {
            out_.put_bytes(",");
            put_number(out_, value);
        }
        out_.put_bytes(",");
        const double chance = chance_within_[record.presses];
        // An unjudged or NaN chance leaves the field empty; the commas around it still keep the
        // columns in place.
        if (judged && !std::isnan(chance))
            put_percent(out_, chance);
        out_.put_bytes(",");
        put_csv_field(out_, record.item);
        if (rules) {
            // These commas end the item and leave rate and safe empty.
            out_.put_bytes(",,,");
            put_number(out_, rules->levels.size());
        } else {
            for (const std::uint64_t value : {std::uint64_t{params_.rate},
                                              std::uint64_t{params_.safe},
                                              std::uint64_t{params_.max}}) {
                out_.put_bytes(",");
                put_number(out_, value);
            }
        }
        out_.put_bytes("\r\n");
    }
    // False also when the sink refused a piece, so only finish tells a complete file from a broken
    // one.
    return next_ < rows_ && out_.ok();
}

bool TClimbCsvWriter::finish() { return out_.finish() && !forgotten(); }

bool write_climbs_csv(const TClimbTracker& climbs, const TByteSink& sink)
{
    TClimbCsvWriter writer(climbs, sink);
    while (writer.write_rows(1 << 16)) {
    }
    return writer.finish();
}

} // namespace korvex
