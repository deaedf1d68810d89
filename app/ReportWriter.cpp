/*
 * Writes the whole report into one folder: a data file per level, a gnuplot script over them, the
 * pictures gnuplot draws from it, and last the tables. Write runs these steps in that order and
 * stops at the first failure, handing its message up, so the page is written only after gnuplot
 * has succeeded. Levels are matched by position: played level i belongs to series i, and its files
 * carry the number i + 1. WriteData and WriteScript must agree on the column layout and on the
 * number of kinds.
 */
#include "app/ReportWriter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace mf {
namespace {

namespace fs = std::filesystem;

// Pads to two digits: place 3 gives "level03.dat", while 100 just widens to "level100.dat".
std::string Place(const char* format, int place) {
  char name[64];
  std::snprintf(name, sizeof name, format, place);
  return name;
}

// A gnuplot string in single quotes, where a quote is written twice.
std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// One pass over the input, so the '&' of an entity written here is not escaped again.
std::string Html(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Rounds instead of cutting off: 12.7 with 0 decimals gives "13".
std::string Fixed(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

std::string Save(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::trunc | std::ios::binary);
  out << text;
  // Closing writes out what is still buffered, so a full disk shows in the stream's state before
  // it is tested; a failed open shows there as well.
  out.close();
  return out ? "" : "cannot write " + file.string();
}

// One row of the table, cell by cell.
std::vector<std::string> Row(const AutoplayLevel& l, const ReportLevelSeries* series,
                             const std::vector<std::string>& kindNames) {
  // Stays "-" for a level without a series or without a unit on the board; a place that has no
  // name is shown as its number.
  std::string highest = "-";
  if (series && series->highestKind >= 0)
    highest = size_t(series->highestKind) < kindNames.size() ? kindNames[size_t(series->highestKind)]
                                                             : std::to_string(series->highestKind);
  return {l.scene,
          std::to_string(l.stage),
          l.won ? "yes" : "no",
          Fixed(l.gameSeconds, 0),
          std::to_string(l.goldEarned),
          std::to_string(l.summonGold),
          std::to_string(l.enemyUpgradeGold),
          std::to_string(l.baseUpgradeGold),
          std::to_string(l.kills),
          std::to_string(l.merges),
          highest,
          std::to_string(l.diamondsGained),
          std::to_string(l.diamondsSpent)};
}

// Must keep the order and number of the cells in Row, since headings and cells are paired by
// position alone.
const char* const kColumns[] = {"level", "stage", "won", "game time (s)", "gold earned", "gold on summons",
                                "gold on enemy upgrades", "gold on base unit upgrades", "kills", "merges",
                                "highest unit", "diamonds gained", "diamonds spent"};

}  // namespace

ReportWriter::ReportWriter(fs::path dir, ReportPlotter plotter) : dir_(std::move(dir)), plotter_(std::move(plotter)) {}

std::string ReportWriter::DataFile(int place) { return Place("level%02d.dat", place); }
std::string ReportWriter::GoldPlot(int place) { return Place("level%02d-gold.svg", place); }
std::string ReportWriter::UnitsPlot(int place) { return Place("level%02d-units.svg", place); }

// Columns 1 to 4 are time, gold, progress and goal; the kind at roster place k is column 5 + k.
// The script addresses them by these numbers.
std::string ReportWriter::WriteData(int place, const ReportLevelSeries& series, size_t kinds) const {
  std::ostringstream out;
  out << "# seconds gold progress goal, then units on the board by kind\n";
  for (const ReportSample& s : series.samples) {
    out << Fixed(s.seconds, 2) << ' ' << s.gold << ' ' << s.progress << ' ' << s.goal;
    // Samples taken before the roster was known have fewer kinds; zeros fill them up so that each
    // row has 4 + `kinds` columns.
    for (size_t k = 0; k < kinds; ++k) out << ' ' << (k < s.kinds.size() ? s.kinds[k] : 0);
    out << '\n';
  }
  return Save(dir_ / DataFile(place), out.str());
}

// The units plot stacks by summing columns. With 3 kinds and counts 2, 1 and 4, k runs 3, 2, 1 and
// draws heights 7 (columns 5 to 7), 3 and 2. The tallest area has to come first, because each
// later one is painted over it and leaves only its own band visible.
std::string ReportWriter::WriteScript(const ReportRecorder& recorder, size_t kinds) const {
  std::ostringstream gp;
  std::string names;
  // Joined by spaces, on which gnuplot's word() splits. `kinds` must not exceed the number of
  // names; Write sees to that.
  for (size_t k = 0; k < kinds; ++k) names += (k ? " " : "") + recorder.kindNames()[k];
  // The key stands right of the plot, where no line can run through it.
  gp << "set terminal svg size 840,360 dynamic font 'sans,11' background '#ffffff'\n"
        "set grid\nset xlabel 'game time (s)'\nset key outside right top vertical\n"
     << "names = " << Quoted(names) << "\n";
  for (size_t i = 0; i < recorder.levels().size(); ++i) {
    const ReportLevelSeries& series = recorder.levels()[i];
    // No samples, no pictures; WritePage leaves out the images on the same condition.
    if (series.samples.empty()) continue;
    const int place = int(i) + 1;
    // Absolute paths let the script be run again from another folder.
    const std::string data = Quoted(fs::absolute(dir_ / DataFile(place)).string());
    // Settings last from one plot to the next, so the label and tics are set anew here; otherwise
    // the steps of 1 from the previous level's units plot would stay for the gold.
    gp << "set output " << Quoted(fs::absolute(dir_ / GoldPlot(place)).string()) << "\n"
       << "set title " << Quoted(series.scene + ": gold and stage progress") << "\n"
       << "set ylabel 'gold'\nset yrange [0:*]\nset ytics autofreq\n"
       << "plot " << data << " using 1:2 with lines lw 2 title 'gold held', '' using 1:3 with lines lw 2 title "
          "'stage progress', '' using 1:4 with lines dt 2 lw 1 title 'stage goal'\n";
    gp << "set output " << Quoted(fs::absolute(dir_ / UnitsPlot(place)).string()) << "\n"
       << "set title " << Quoted(series.scene + ": units on the board by kind") << "\n"
       << "set ylabel 'units'\nset ytics 1\n";  // whole units
    // Without kinds there is no column 5 to sum. A flat line at 0 still makes the picture that the
    // page links to.
    if (kinds == 0) {
      gp << "plot " << data << " using 1:(0) with lines title 'no units'\n";
      continue;
    }
    // Stacked: each kind's area sits on the kinds below it.
    gp << "plot for [k=" << kinds << ":1:-1] " << data
       << " using 1:(sum [c=5:4+k] column(c)) with filledcurves x1 title word(names, k)\n";
  }
  // Closes the last picture, so that its file is complete.
  gp << "unset output\n";
  return Save(dir_ / "plots.gp", gp.str());
}

std::string ReportWriter::WritePage(const std::vector<AutoplayLevel>& played, const ReportRecorder& recorder,
                                    double game, double wallSeconds) const {
  int wins = 0;
  for (const AutoplayLevel& l : played) wins += l.won;
  // The last figure is the speed: 7200 s of game in 60 s of real time gives 120. A wall time of 0
  // gives 0 instead of a division by zero.
  const std::string summary = "Won " + std::to_string(wins) + " of " + std::to_string(played.size()) +
                              " levels in " + Fixed(game, 1) + " s of game time, played in " + Fixed(wallSeconds, 1) +
                              " s of real time (" + Fixed(wallSeconds > 0 ? game / wallSeconds : 0, 0) +
                              " game seconds a second).";
  std::ostringstream md, html;
  md << "|";
  html << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Mergefront balance report</title>\n"
          "<style>body{font-family:sans-serif;margin:2em;color:#222}table{border-collapse:collapse}"
          "td,th{border:1px solid #bbb;padding:4px 8px;text-align:right}th{background:#eee}"
          "td:first-child{text-align:left}img{max-width:100%}</style></head><body>\n"
          "<h1>Mergefront balance report</h1>\n<p>"
       << Html(summary) << "</p>\n<table>\n<tr>";
  for (const char* c : kColumns) {
    md << ' ' << c << " |";
    html << "<th>" << Html(c) << "</th>";
  }
  md << "\n|";
  // The level names stay left-aligned and the other columns go right, as the style sheet does for
  // the page.
  for (size_t i = 0; i < std::size(kColumns); ++i) md << (i ? " ---: |" : " --- |");
  md << "\n";
  html << "</tr>\n";
  for (size_t i = 0; i < played.size(); ++i) {
    // There may be fewer series than played levels; a null series only costs the row its highest
    // unit.
    const ReportLevelSeries* series = i < recorder.levels().size() ? &recorder.levels()[i] : nullptr;
    md << "|";
    html << "<tr>";
    for (const std::string& cell : Row(played[i], series, recorder.kindNames())) {
      md << ' ' << cell << " |";
      html << "<td>" << Html(cell) << "</td>";
    }
    md << "\n";
    html << "</tr>\n";
  }
  html << "</table>\n";
  for (size_t i = 0; i < played.size(); ++i) {
    const int place = int(i) + 1;
    html << "<h2>" << place << ". " << Html(played[i].scene) << "</h2>\n";
    // The pictures are named without a folder because the page lies beside them, so the report
    // folder can be moved as a whole.
    if (i < recorder.levels().size() && !recorder.levels()[i].samples.empty())
      html << "<p><img src=\"" << GoldPlot(place) << "\" alt=\"gold and stage progress\">\n<img src=\""
           << UnitsPlot(place) << "\" alt=\"units on the board\"></p>\n";
  }
  html << "</body></html>\n";
  // The first newline leaves an empty line, which ends the Markdown table.
  md << "\n" << summary << "\n";
  if (std::string e = Save(dir_ / "table.md", md.str()); !e.empty()) return e;
  return Save(dir_ / "index.html", html.str());
}

std::string ReportWriter::Write(const std::vector<AutoplayLevel>& played, const ReportRecorder& recorder,
                                double gameSeconds, double wallSeconds) const {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec) return "cannot create " + dir_.string() + ": " + ec.message();
  size_t kinds = 0;  // the plots show the kinds up to the highest one reached
  // A highest place of 4 needs 5 kinds; -1, for no unit, needs 0.
  for (const ReportLevelSeries& s : recorder.levels()) kinds = std::max(kinds, size_t(s.highestKind + 1));
  // Guards the lookup of names by index in WriteScript.
  kinds = std::min(kinds, recorder.kindNames().size());
  for (size_t i = 0; i < recorder.levels().size(); ++i)
    if (std::string e = WriteData(int(i) + 1, recorder.levels()[i], kinds); !e.empty()) return e;
  if (std::string e = WriteScript(recorder, kinds); !e.empty()) return e;
  // Needs the data files and the script on disk already.
  if (std::string e = plotter_.Run(dir_ / "plots.gp", dir_ / "gnuplot.log"); !e.empty()) return e;
  return WritePage(played, recorder, gameSeconds, wallSeconds);
}

}  // namespace mf
