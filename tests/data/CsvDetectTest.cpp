// Detection of the settings under which a file reads as a person reads it: small fixtures for
// each decision, and the real exports of other people's loggers and programs.
#include "CsvDetect.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

#include "CsvLoader.h"
#include "DateTime.h"
#include "LoadCollector.h"
#include "TextConv.h"
#include "WorkerThread.h"

namespace vexaplot {
namespace {

// Detects settings for an in-memory sample and writes them as command-line flags; an empty result
// means every setting kept its default.
std::string Flags(const std::string& content) {
  return DetectedFlags(DetectCsvSettings(SampleOf(content)));
}

// Each row gives a file's text and the flags it must detect to, for example "--separator 59" for
// ';', 9 for tab, 124 for '|' and 32 for a space, as character codes.
TEST(CsvDetect, SmallFilesEachShowingOneDecision) {
  const struct {
    const char* name;
    std::string content;
    std::string flags;
  } rows[] = {
      {"plain comma file", "t,v\n1,2\n3,4\n", ""},
      {"one column", "1\n2\n3\n", ""},
      {"decimal comma with semicolons",
       "Zeit;Wert\n01.02.2020 10:00;1,5\n02.02.2020 10:00;2,25\n03.02.2020 10:00;-3,75\n",
       "--separator 59 --decimal-comma --date-format '%d.%m.%Y %H:%M'"},
      {"semicolons with points stay points", "a;b\n1.5;2\n2.5;3\n", "--separator 59"},
      {"tab", "x\ty\n1\t2\n3\t4\n", "--separator 9"},
      {"pipe", "x|y|z\n1|2|3\n4|5|6\n", "--separator 124"},
      {"CR line ends", "a,b\r1,2\r3,4\r5,6\r", "--line-end cr"},
      {"preamble then header",
       "Logger XY-7\nSerial: 445\n\ntime,value\n2020-01-01 10:00:00,1\n2020-01-01 10:01:00,2\n",
       "--skip-lines 3 --date-format '%Y-%m-%d %H:%M:%S'"},
      {"preamble without header", "# run 4\n1 2\n3 4\n5 6\n", "--separator 32 --skip-lines 1"},
      {"header that does not start with a letter", "[s],[V]\n1,2\n3,4\n", "--header yes"},
      {"data that start with a letter", "Jan 5 2020,1\nJan 6 2020,2\nFeb 7 2020,3\n",
       "--header no --date-format '%b %d %Y'"},
      {"quoted fields with separators inside",
       "\"name\",\"v\"\n\"a, b\",\"1\"\n\"c\",\"2\"\n\"d\",\"3\"\n", "--quote dq"},
      {"dashes in half the cells as gaps", "t,a,b\n0,1,-\n1,-,2\n2,3,-\n3,-,4\n", "--missing gap"},
      {"null and empty as gaps", "d,v\n2020-01-01,1\n2020-01-02,null\n2020-01-03,\n",
       "--missing gap --date-format '%Y-%m-%d'"},
      {"trailing blank line is a gap", "a,b\r\n1,2\r\n3,4\r\n\r\n", "--missing gap"},
      {"day above 12 first", "d,v\n05/03/2020,1\n25/03/2020,2\n", "--date-format '%d/%m/%Y'"},
      {"day above 12 second", "d,v\n03/05/2020 1:00 PM,1\n03/25/2020 1:00 AM,2\n",
       "--date-format '%m/%d/%Y %I:%M %p'"},
      {"no value tells: the steps say day first", "d,v\n03/05/2020,1\n04/05/2020,2\n",
       "--date-format '%d/%m/%Y'"},
      {"no value tells: the steps say month first",
       "t,v\n11/02/2020 23:58,1\n11/02/2020 23:59,2\n11/03/2020 00:00,3\n11/03/2020 00:01,4\n",
       "--date-format '%m/%d/%Y %H:%M'"},
      {"two-digit years with dots and seconds", "d;v\n01.02.20 10:11:12;1\n02.02.20 10:11:13;2\n",
       "--separator 59 --date-format '%d.%m.%y %H:%M:%S'"},
      {"ISO with T", "t,v\n2020-01-01T10:00:00Z,1\n2020-01-01T10:00:01Z,2\n",
       "--date-format '%Y-%m-%dT%H:%M:%S'"},
      {"the default format is left out", "t,v\n01/02/2020 10:00:00,1\n02/02/2020 10:00:00,2\n", ""},
      // A row with a bad date is data: never the header, never the preamble; it becomes a gap.
      {"broken date in the first data row",
       "time,value\n2020-Foo-01 10:05:00,6\n2020-01-01 10:01:00,2\n2020-01-01 10:02:00,3\n"
       "2020-01-01 10:03:00,4\n2020-01-01 10:04:00,5\n2020-01-01 10:05:00,6\n",
       "--missing gap --date-format '%Y-%m-%d %H:%M:%S'"},
      {"broken date among the first rows, no header",
       "2020-01-01 10:00:00,1\n2020-01-01 10:01:00,2\n2020-13-01 10:02:00,3\n"
       "2020-Foo-01 10:03:00,4\n2020-01-01 10:04:00,5\n2020-01-01 10:05:00,6\n"
       "2020-01-01 10:06:00,7\n2020-01-01 10:07:00,8\n2020-01-01 10:08:00,9\n",
       "--missing gap --date-format '%Y-%m-%d %H:%M:%S'"},
      // Decimal commas do not make a comma-separated reading: the numbers must be clean.
      {"semicolons, decimal commas, no dates",
       "Zeit;Temp;Druck\n0;20,1;1000,3\n1;20,2;1000,4\n"
       "2;20,4;1000,1\n3;20,3;999,8\n",
       "--separator 59 --decimal-comma"},
      {"tabs and decimal commas", "Zeit\tTemp\n0,000\t1,25\n0,500\t1,50\n1,000\t1,75\n",
       "--separator 9 --decimal-comma"},
      {"decimal commas only in the first rows",
       "t;v;w\n0;20,5;1000\n1;21,25;1003,5\n2;;998\n3;22;1001\n4;23;1004\n",
       "--separator 59 --decimal-comma --missing gap"},
      // Thousands marks that only a thousands mark reads, never dates.
      {"quoted numbers with thousands commas",
       "Amount,Qty\n\"1,500.00\",3\n\"12,345.50\",4\n\"999.00\",5\n\"1,000\",6\n",
       "--quote dq --thousands comma"},
      {"thousands points beside dotted dates",
       "Datum;Betrag\n01.01.2020;1.459,75\n02.01.2020;12.345,50\n03.01.2020;999,00\n",
       "--separator 59 --decimal-comma --thousands point --date-format '%d.%m.%Y'"},
      {"a point that is a decimal point is no thousands mark", "a;b\n1.5;1.234,5\n2.5;3\n",
       "--separator 59"},
      // Headers not exactly as wide as the data.
      {"a header naming an empty last column", "time,a,b,comment\n0,1,2\n1,2,3\n2,3,4\n",
       "--missing gap"},
      // Lines of units (and processing codes) under the names.
      {"units under the names", "time,volt,force\nsecond,Volt,N\n0,1.5,10\n1,1.6,11\n2,1.7,12\n",
       "--unit-rows 1"},
      {"units in brackets", "time;len;force\n(s);(mm);(N)\n0;1,5;10\n1;1,6;11\n2;1,7;12\n",
       "--separator 59 --decimal-comma --unit-rows 1"},
      {"units and processing codes",
       "TIMESTAMP,RECORD,Temp,RH\nTS,RN,degF,%\n,,Smp,Avg\n2020-01-01 10:00:00,1,70.1,40\n"
       "2020-01-01 10:01:00,2,70.2,41\n",
       "--unit-rows 2 --date-format '%Y-%m-%d %H:%M:%S'"},
      {"a preamble line of words is no header over units", "Site,Berlin\nt,v\n1,2\n3,4\n5,6\n",
       "--skip-lines 1"},
      {"a time no clock shows does not cost the column its format",
       "time,value\n01.02.2020 10:00:00,1\n01.02.2020 99:99:99,2\n01.02.2020 10:02:00,3\n"
       "01.02.2020 10:03:00,4\n",
       "--missing gap --date-format '%d.%m.%Y %H:%M:%S'"},
  };
  // SCOPED_TRACE names the failing row, and EXPECT lets every later row still run.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Flags(row.content), row.flags);
  }
}

// Day and month that nothing tells apart: the day comes first, and detection says it guessed.
TEST(CsvDetect, SaysWhenNothingTellsDayFromMonth) {
  // Both 03 and 05 could be a month, so the day is taken first and the doubt text says so.
  const DetectedSettings one = DetectCsvSettings(SampleOf("d,v\n03/05/2020 10:00,1\n"));
  EXPECT_EQ(DetectedFlags(one), "--date-format '%d/%m/%Y %H:%M'");
  EXPECT_NE(one.doubt.find("day and month cannot be told apart"), std::string::npos);
  // 25 cannot be a month, so the order is settled and no doubt is reported.
  EXPECT_EQ(DetectCsvSettings(SampleOf("d,v\n25/05/2020,1\n")).doubt, "");
  // Zone offsets are not applied, and detection says so; a date's own dashes are no zone.
  for (const char* content : {"t,v\n2020-01-01T10:00:00+02:00,1\n2020-01-01T10:00:01+02:00,2\n",
                              "t,v\n2020-01-01T10:00:00Z,1\n2020-01-01T10:00:01Z,2\n"}) {
    // Both an explicit +02:00 offset and a trailing Z must produce the warning.
    EXPECT_NE(DetectCsvSettings(SampleOf(content)).doubt.find("zone offsets"), std::string::npos)
        << content;
  }
  // Dates written with dashes and no zone produce no warning, so the dashes inside a date are not
  // read as an offset.
  EXPECT_EQ(
      DetectCsvSettings(SampleOf("t,v\n2020-01-01 10:00:00,1\n2020-01-02 10:00:00,2\n")).doubt, "");
}

TEST(CsvDetect, Utf16FilesAreTranscodedFirst) {
  // The loop runs once with the little-endian byte order mark and once without.
  for (const std::string mark : {"\xFF\xFE", ""}) {
    std::string bytes = mark;
    // Appending a zero byte after each ASCII character gives its UTF-16LE code unit, so "a;b"
    // becomes six bytes.
    for (char c : std::string("a;b\r\n1;2\r\n3;4\r\n")) bytes += std::string{c, '\0'};
    EXPECT_EQ(Flags(bytes), "--separator 59");
    // Both forms give the same separator; only the encoding label tells whether a mark was
    // present.
    EXPECT_EQ(SampleOf(bytes).encoding, mark.empty() ? "UTF-16LE without BOM" : "UTF-16LE");
  }
}

// The process id keeps the names of concurrent test processes apart, and binary mode writes CR and
// LF bytes as given.
std::filesystem::path TempFile(const std::string& name, const std::string& bytes) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("vexaplot-" + std::to_string(::getpid()) + "-" + name);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // anyone reads the file.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Blocks taken through the file tell month/day from a value far beyond the head.
TEST(CsvDetect, LateValuesTellMonthFromDay) {
  // The head holds only dates whose two fields are both 12 or less: for day 10 the line is
  // "02/10/2021", because day % 9 + 1 gives 2.
  std::string content = "date,value\n";
  // The ambiguous block is repeated until the text is three heads long, so the telling values lie
  // well past the head.
  while (content.size() < 3 * kSampleHeadBytes) {
    for (int day = 1; day <= 12; ++day) {
      content += "0" + std::to_string(day % 9 + 1) + "/" + (day < 10 ? "0" : "") +
                 std::to_string(day) + "/2021 10:00,1.5\n";
    }
  }
  // 28 cannot be a month, so these lines show that the month comes first.
  for (int i = 0; i < 2000; ++i) content += "05/28/2021 10:00,2.5\n";
  for (int i = 0; i < 4000; ++i) content += "06/01/2021 10:00,2.5\n";
  const auto path = TempFile("late.csv", content);
  // Reads the file the way the application does: a head and then blocks taken from further on in
  // the file.
  const auto sample = ReadCsvSample(path.string());
  std::filesystem::remove(path);
  ASSERT_TRUE(sample);
  // The file is longer than the head, so the sample must mark it as cut.
  EXPECT_FALSE(sample->headIsWhole);
  EXPECT_EQ(sample->later.size(), kSampleBlocks);
  // Only the later blocks contain the 28, and they turn the guess to month first.
  EXPECT_EQ(DetectedFlags(DetectCsvSettings(*sample)), "--date-format '%m/%d/%Y %H:%M'");
  // The head alone cannot tell, and takes the day first.
  EXPECT_EQ(Flags(content.substr(0, content.rfind('\n', kSampleHeadBytes) + 1)),
            "--date-format '%d/%m/%Y %H:%M'");
}

// ---- the real exports ----

LoadResult LoadWith(const std::filesystem::path& path, const DetectedSettings& detected) {
  // Builds load settings from a detection result and loads the file on the calling thread, as the
  // application would with those settings.
  LoadSettings settings;
  settings.file = FromUtf8(path.string());
  settings.separator = detected.separator;
  // Detection leaves the default format out, so an empty format means the default here.
  settings.dataTimeFormat =
      detected.dataTimeFormat.empty() ? kDefaultDataTimeFormat : detected.dataTimeFormat;
  // The date pattern is built from the format, so it must be made after dataTimeFormat is set.
  settings.datePattern = MakeDatePattern(settings.dataTimeFormat);
  settings.import = detected.import;
  CStopRequest stop;
  CCollector collector;
  // The stop request is never signalled, so the load runs to the end and its result ends up in the
  // collector.
  LoadThreadProc(stop, settings, collector);
  EXPECT_TRUE(collector.failures.empty());
  return std::move(collector.result);
}

// Lines before the table (comments, a long header) that fill the head do not fool detection:
// the head grows until it shows the lines shaped like the file's end, up to a limit past
// which detection says it could not decide.
TEST(CsvDetect, LongPreamblesAndLongLinesReachTheTable) {
  // Writes n comment lines; once the counters have four or more digits each line is over 40 bytes,
  // which the over-limit case below relies on.
  const auto comments = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
      text += "# comment line " + std::to_string(i) + " of the preamble " + std::to_string(3 * i) +
              "\n";
    return text;
  };
  // Writes a header and then rows of four numeric columns, the second with a ".5" fraction.
  const auto table = [](int rows) {
    std::string text = "time,a,b,c\n";
    for (int i = 0; i < rows; ++i) {
      text += std::to_string(i) + "," + std::to_string(i) + ".5," + std::to_string(i % 7) + "," +
              std::to_string(i * 13 % 101) + "\n";
    }
    return text;
  };
  // Builds a header of 20000 semicolon-separated names, a single line longer than the head,
  // followed by 40 rows of the same width.
  std::string wide;
  for (int i = 0; i < 20000; ++i)
    wide += (i ? ";" : "") + std::string("channel") + std::to_string(i);
  wide += "\n";
  for (int r = 0; r < 40; ++r) {
    for (int i = 0; i < 20000; ++i) wide += (i ? ";" : "") + std::to_string((r * i) % 97) + ".5";
    wide += "\n";
  }
  const struct {
    const char* name;
    std::string content;
    std::string flags;
    std::size_t columns;  // of the load with the detected settings
  } rows[] = {
      {"a preamble longer than the head, short table", comments(5000) + table(20),
       "--skip-lines 5000", 4},
      {"a preamble longer than the head, long table", comments(5000) + table(200000),
       "--skip-lines 5000", 4},
      {"a header line longer than the head", wide, "--separator 59", 20000},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto path = TempFile("long.csv", row.content);
    const auto sample = ReadCsvSample(path.string());
    ASSERT_TRUE(sample);
    const DetectedSettings detected = DetectCsvSettings(*sample);
    EXPECT_EQ(DetectedFlags(detected), row.flags);
    // An empty undecided text means detection did not give up on this file.
    EXPECT_TRUE(detected.undecided.empty());
    // Loading with the detected settings must produce the expected number of columns.
    EXPECT_EQ(LoadWith(path, detected).columns.size(), row.columns);
    std::filesystem::remove(path);
  }
  // A table that starts beyond the limit: the defaults, and why.
  const auto path = TempFile("late.csv", comments(int(kSampleHeadMaxBytes / 40) + 10) + table(20));
  const auto sample = ReadCsvSample(path.string());
  std::filesystem::remove(path);
  ASSERT_TRUE(sample);
  // The sample says the table was not found within the limit.
  EXPECT_TRUE(sample->tableNotReached);
  const DetectedSettings detected = DetectCsvSettings(*sample);
  // With no table to read, every setting keeps its default and undecided gives the reason.
  EXPECT_EQ(DetectedFlags(detected), "");
  EXPECT_NE(detected.undecided.find("no table in the first 8 MB"), std::string::npos);
}

// OLE day number of a wall-clock date and time.
double Ole(const char* text) {
  // Parses text in the default data-time format, day first as in "21/11/2025 00:00:00", so the
  // expected instants below read like dates.
  return ToOleDate(ParseDateTime(std::string_view(text), kDefaultDataTimeFormat), 0);
}

// Counts of data rows whose value in a column is a gap.
std::size_t Gaps(const XyColumn& column, std::size_t from) {
  // Counts NaN values from row index from to the end; most checks pass 1 because their data rows
  // start at index 1.
  std::size_t gaps = 0;
  for (std::size_t r = from; r < column.size(); ++r) gaps += std::isnan(column[r]) ? 1 : 0;
  return gaps;
}

// One real export in the real-csv folder: its file name, the flags and date columns detection must
// find, and checks on the loaded result.
struct RealFile {
  const char* file;
  std::string flags;
  std::vector<std::size_t> dateColumns;
  // What a person reads in the file, checked on what the load gives.
  std::function<void(const LoadResult&)> check;
};

TEST(CsvDetect, RealExportsReadAsAPersonReadsThem) {
  const RealFile files[] = {
      {"bom_solar_exposure.csv",
       "--missing gap --derive 'Date=datetime([Year], [Month], [Day])'",
       {},
       [](const LoadResult& r) {
         ASSERT_EQ(r.names.size(), 6u);
         EXPECT_EQ(r.names[5], u"Daily global solar exposure (MJ/m*m)");
         EXPECT_EQ(r.columns[5][1], 32.7);
         EXPECT_TRUE(std::isnan(r.columns[5][3]));  // 1990-01-03 has no value
         EXPECT_EQ(r.columns[2][1], 1990);
       }},
      {"hanwell_1.csv",
       "--skip-lines 12 --missing gap --date-format '%H:%M:%S %d/%b/%Y'",
       {0},
       [](const LoadResult& r) {
         ASSERT_EQ(r.names.size(), 4u);
         EXPECT_EQ(r.names[1], u" Temperature (C)");
         EXPECT_EQ(r.lineCount, 11u);
         EXPECT_DOUBLE_EQ(r.columns[0][1], Ole("21/11/2025 00:00:00"));
         EXPECT_DOUBLE_EQ(r.columns[0][10], Ole("21/11/2025 04:30:00"));
         EXPECT_EQ(r.columns[2][10], 40.6);
         // The trailing comma makes a fourth, empty column, and its 10 data rows (lineCount 11,
         // rows 1 to 10) are all gaps.
         EXPECT_EQ(Gaps(r.columns[3], 1), 10u);  // the empty column after the trailing comma
       }},
      {"miniclima_1.csv",
       "--separator 59 --missing gap --date-format '%d.%m.%y,%H:%M:%S'",
       {0},
       [](const LoadResult& r) {
         // Seven names, where a name for the empty field after the last ';' would make eight.
         ASSERT_EQ(r.names.size(), 7u);  // the empty field after the last ';' has no name
         EXPECT_EQ(r.names[0], u"date,time");
         EXPECT_EQ(r.names[1], u"T/\u00b0C");
         EXPECT_DOUBLE_EQ(r.columns[0][2], Ole("07/08/2025 00:20:00"));
         EXPECT_EQ(r.columns[6][2], 1200);
         // The blank last line still adds a row, which is a gap in every column.
         EXPECT_TRUE(std::isnan(r.columns[0].back()));  // the blank last line
         EXPECT_TRUE(std::isnan(r.columns[1].back()));
       }},
      {"rotronic_A18040256.csv",
       "--skip-lines 20 --missing gap --date-format '%d/%m/%Y' --column-format '1=%H:%M:%S' "
       "--derive 'Date Time=datetime([Date], [Time])'",
       {0},
       [](const LoadResult& r) {
         ASSERT_EQ(r.names.size(), 4u);
         EXPECT_EQ(r.names[3], u"Temperature");
         // Two lines before the data have an empty third field, so that column has two gaps.
         EXPECT_EQ(Gaps(r.columns[2], 1), 2u);  // ",,," and "[#D],,," before the data
         EXPECT_DOUBLE_EQ(r.columns[0][3], Ole("24/01/2020 00:00:00"));
         // A time column without a date is placed on 01/01/1970, so 13:08:35 compares with that
         // day's instant.
         EXPECT_DOUBLE_EQ(r.columns[1][3], Ole("01/01/1970 13:08:35"));  // a time of day
         EXPECT_EQ(r.columns[2][3], 41.8);
         EXPECT_DOUBLE_EQ(r.columns[0].back(), Ole("16/12/2020 00:00:00"));
       }},
      {"scope_trc01.csv",
       "--header yes",
       {},
       [](const LoadResult& r) {
         EXPECT_EQ(r.names, (std::vector<std::u16string>{u"[s]", u"CH1[V]"}));
         EXPECT_EQ(r.columns[0][1], -5.18e-4);
         EXPECT_EQ(r.columns[1][2], 0.2);
       }},
      {"sma_sunnyexplorer_utf16.csv",
       "--separator 59 --skip-lines 7 --header yes --unit-rows 1 --date-format '%d/%m/%Y %I:%M "
       "%p'",
       {0},
       [](const LoadResult& r) {
         // The line of units under the names gives each column its unit, and is no data.
         EXPECT_EQ(r.names, (std::vector<std::u16string>{u"dd/MM/yyyy hh:mm tt", u"Counter [kWh]",
                                                         u"Analog [kW]"}));
         // The first data row's counter value is empty and so reads as a gap.
         EXPECT_TRUE(std::isnan(r.columns[1][1]));
         EXPECT_DOUBLE_EQ(r.columns[0][2], Ole("06/02/2021 00:00:00"));
         EXPECT_DOUBLE_EQ(r.columns[0].back(), Ole("06/02/2021 23:55:00"));
         EXPECT_EQ(r.columns[1][2], 30755.972);
       }},
      {"tandd_mezzanine_ne.csv",
       "--skip-lines 1 --quote dq --missing gap --date-format '%Y-%m-%d %H:%M:%S' "
       "--derive 'Date/Time (date-time)=datetime(c1)'",
       {0},
       [](const LoadResult& r) {
         ASSERT_EQ(r.names.size(), 8u);
         EXPECT_EQ(r.names[2], u"ch1");
         EXPECT_EQ(r.names[7], u"Cumulative Amount of UV Light");
         EXPECT_DOUBLE_EQ(r.columns[0][2], Ole("21/08/2021 08:06:00"));
         EXPECT_EQ(r.columns[1][2], 44429.3375);
         EXPECT_EQ(r.columns[2][2], 21.53);
         EXPECT_TRUE(std::isnan(r.columns[6][2]));
         EXPECT_EQ(r.columns[6].back(), 117536);
       }},
      {"tinytag_gh.csv",
       "--skip-lines 4 --date-format '%Y-%m-%d %H:%M:%S'",
       {1},
       [](const LoadResult& r) {
         // The second column has an empty name but holds the dates, which is why dateColumns is
         // {1}.
         EXPECT_EQ(r.names, (std::vector<std::u16string>{u"Property", u"", u"Temperature",
                                                         u"Humidity", u"Dew Point"}));
         EXPECT_EQ(r.lineCount, 2059u);
         EXPECT_DOUBLE_EQ(r.columns[1][1], Ole("21/07/2020 11:00:00"));
         EXPECT_EQ(r.columns[2][1], 26.1);  // the unit after the number is left aside
         // An upper bound below 2100 shows that no large serial number was read as a value in
         // column 0.
         EXPECT_LT(r.ranges[0].hi, 2100);   // no serial number among the values
       }},
      {"trend_bms_p0025.csv",
       "--date-format '%d-%b-%y %I:%M:%S %p'",
       {0},
       [](const LoadResult& r) {
         ASSERT_EQ(r.names.size(), 2u);
         EXPECT_EQ(r.names[0], u"Timestamp");
         EXPECT_DOUBLE_EQ(r.columns[0][1], Ole("25/09/2020 00:00:00"));
         EXPECT_DOUBLE_EQ(r.columns[0].back(), Ole("16/03/2021 00:00:00"));
         EXPECT_EQ(r.columns[1].back(), 13.0);
       }},
      {"voltcraft_dl191v.dsv",
       "--separator 32 --skip-lines 1 --missing gap",
       {},
       [](const LoadResult& r) {
         ASSERT_EQ(r.names.size(), 3u);
         EXPECT_EQ(r.lineCount, 61u);
         EXPECT_EQ(r.columns[0][60], 120);
         EXPECT_EQ(r.columns[2][2], 1282);
         // Every row of the middle column is a gap, including index 0, so the count equals
         // lineCount, 61.
         EXPECT_EQ(Gaps(r.columns[1], 0), 61u);  // the double blank between the numbers
       }},
      {"yahoo_gdaxi.csv",
       "--missing gap --date-format '%Y-%m-%d'",
       {0},
       [](const LoadResult& r) {
         ASSERT_EQ(r.names.size(), 7u);
         EXPECT_DOUBLE_EQ(r.columns[0][1], Ole("30/12/1987 00:00:00"));
         EXPECT_TRUE(std::isnan(r.columns[4][2]));  // "null"
         EXPECT_EQ(r.columns[4][1], 1005.190002);
         // "null" reads as a gap, not as 0, so the column's lowest value stays above 900.
         EXPECT_GT(r.ranges[4].lo, 900);  // no drop to 0
       }},
  };
  // Counts every file of the folder except SOURCES.md, so a new export without a row fails the
  // test.
  const std::filesystem::path folder = std::filesystem::path(VEXAPLOT_TEST_DATA_DIR) / "real-csv";
  std::size_t seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename() != "SOURCES.md") ++seen;
  }
  EXPECT_EQ(seen, std::size(files)) << "every file of the folder has its row";
  for (const RealFile& f : files) {
    SCOPED_TRACE(f.file);
    const auto path = folder / f.file;
    const auto sample = ReadCsvSample(path.string());
    ASSERT_TRUE(sample);
    const DetectedSettings detected = DetectCsvSettings(*sample);
    EXPECT_EQ(DetectedFlags(detected), f.flags);
    EXPECT_EQ(detected.dateColumns, f.dateColumns);
    const LoadResult result = LoadWith(path, detected);
    // The loader's date flags must equal the detected date columns plus each column that got its
    // own format, so rotronic's column-format on column 1 gives dates {0, 1}.
    std::vector<bool> dates(result.columns.size(), false);
    for (std::size_t c : f.dateColumns) dates.at(c) = true;
    for (const ColumnFormat& own : detected.import.columnFormats) dates.at(own.column) = true;
    EXPECT_EQ(result.dateColumns, dates);
    f.check(result);
  }
}

}  // namespace
}  // namespace vexaplot

namespace vexaplot {
namespace {

// A date-time written over several columns, or as seconds since 1970 in a column named like a
// time stamp, is offered as one derived date-time column whose values are the instants written;
// columns that only look alike are left alone.
// A file whose names are in an 8-bit code page (a performance-monitor log, every field quoted):
// the names read in the page that the file's text is most likely written in, the data as
// numbers.
TEST(CsvDetect, EightBitNamesReadInTheFilesCodePage) {
  // Builds a performance-monitor style log: a quoted header with two counter names, then 12 fully
  // quoted CRLF rows whose time carries a .125 second fraction.
  const auto perfmon = [](const std::string& a, const std::string& b) {
    std::string text = "\"(PDH-CSV 4.0) (Central Europe Standard Time)(-60)\",\"\\\\PC\\" + a +
                       "\",\"\\\\PC\\" + b + "\"\r\n";
    for (int i = 0; i < 12; ++i)
      text += "\"12/16/2026 10:00:" + std::to_string(10 + i) + ".125\",\"" +
              std::to_string(20 + i) + ".5\",\"1." + std::to_string(i) + "\"\r\n";
    return text;
  };
  const struct {
    const char* name;
    std::string content;
    const char* encoding;
    std::vector<std::u16string> names;
  } rows[] = {
      {"Windows-1250",
       perfmon("Teplota ve\xb0"
               "C",
               "Tlak \xe8"
               "erpadla"),
       "8-bit (Windows-1250)",
       {u"(PDH-CSV 4.0) (Central Europe Standard Time)(-60)", u"\\\\PC\\Teplota ve\u00b0C",
        u"\\\\PC\\Tlak \u010derpadla"}},
      {"Windows-1251",
       perfmon("\xd2\xe5\xec\xef\xe5\xf0\xe0\xf2\xf3\xf0\xe0 \xb0"
               "C",
               "\xc4\xe0\xe2\xeb\xe5\xed\xe8\xe5"),
       "8-bit (Windows-1251)",
       {u"(PDH-CSV 4.0) (Central Europe Standard Time)(-60)",
        u"\\\\PC\\\u0422\u0435\u043c\u043f\u0435\u0440\u0430\u0442\u0443\u0440\u0430 \u00b0C",
        u"\\\\PC\\\u0414\u0430\u0432\u043b\u0435\u043d\u0438\u0435"}},
      {"Windows-1252",
       perfmon("Temp\xe9rature \xb0"
               "C",
               "Lumi\xe8re"),
       "8-bit (Windows-1252)",
       {u"(PDH-CSV 4.0) (Central Europe Standard Time)(-60)", u"\\\\PC\\Temp\u00e9rature \u00b0C",
        u"\\\\PC\\Lumi\u00e8re"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto path = TempFile("codepage.csv", row.content);
    const std::optional<CsvSample> sample = ReadCsvSample(path.string());
    ASSERT_TRUE(sample);
    // The encoding label names the code page chosen from the bytes of the counter names.
    EXPECT_EQ(sample->encoding, row.encoding);
    const DetectedSettings detected = DetectCsvSettings(*sample);
    // Every field is quoted, so double quotes must be detected.
    EXPECT_EQ(detected.import.quote, QuoteMode::kDoubleQuote);
    const LoadResult result = LoadWith(path, detected);
    std::filesystem::remove(path);
    EXPECT_EQ(result.names, row.names);
    ASSERT_EQ(result.columns.size(), 3u);
    // 13 entries: index 0 and the 12 rows, so the last is i = 11, whose value is 20 + 11 + 0.5 =
    // 31.5.
    ASSERT_EQ(result.columns[1].size(), 13u);
    EXPECT_EQ(result.columns[1][12], 31.5);
    // Index 3 is row i = 2, written as "1." + "2", that is 1.2.
    EXPECT_EQ(result.columns[2][3], 1.2);
    // The first row is 10:00:10.125; the fraction adds 0.125 / 86400 of a day, compared to within
    // 1e-9 of a day.
    EXPECT_NEAR(result.columns[0][1], Ole("16/12/2026 10:00:10") + 0.125 / 86400, 1e-9);
  }
}

TEST(CsvDetect, DateTimesOverSeveralColumnsBecomeOneDerivedColumn) {
  // Two date columns with different formats: the second gets its own column format and is not
  // combined with the first.
  std::string twoFormats = "Start,End,Value\n";
  for (int d = 10; d < 30; ++d)
    twoFormats += std::to_string(d) + "/03/2021,2021-03-" + std::to_string(d) + " 08:00,1\n";
  std::string yearDay = "Station,Year,Month,Day,Hour,Rain\n";
  for (int d = 1; d <= 20; ++d)
    yearDay += "86074,2021,2," + std::to_string(d) + ",6," + std::to_string(d % 3) + ".5\n";
  std::string epoch = "timestamp;load\n";
  std::string millis = "Time (ms),load\n";
  std::string elapsed = "time,load\n";
  // Year, day of the year and HHMM (2400 the next midnight) across the end of February.
  std::string doy = "Year,DOY,HHMM,Temp\n";
  // Rows alternate HHMM 2400, 0630, 1230 and 1830; rows 0 to 3 use day 59 and rows 4 to 7 use day
  // 60.
  for (int k = 0; k < 8; ++k) {
    const int day = 59 + k / 4;
    // For k = 0 the value is 2400, which is midnight at the end of day 59, 2021-02-28, so the
    // instant is 01/03/2021 00:00.
    const int hhmm = k % 4 == 0 ? 2400 : 600 * (k % 4) + 30;
    doy += "2021," + std::to_string(day) + "," + (hhmm < 1000 ? "0" : "") + std::to_string(hhmm) +
           "," + std::to_string(k % 3) + ".5\n";
  }
  // Spreadsheet day numbers beside the date column, alone, and numbers that are none.
  std::string twin = "Date/Time,Excel time,T\n";
  std::string days = "Time,T\n";
  std::string notTwin = "Date,Day count,T\n";
  std::string seconds = "Time [s],T\n";
  std::string wholeTimes = "time,T\n";
  // Written with a decimal point whatever the locale the tests run in.
  const auto decimal = [](double v) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(6) << v;
    return text.str();
  };
  for (int i = 0; i < 12; ++i) {
    const std::string minute = (i < 10 ? "0" : "") + std::to_string(i);
    // Each row adds one minute (1/1440 of a day) to 44429.3375, which the expectations read as
    // 21/08/2021 08:06.
    const std::string day = decimal(44429.3375 + i / 1440.0);
    twin += "2021-08-21 08:" + minute + ":00," + day + "," + std::to_string(i % 4) + ".5\n";
    days += day + "," + std::to_string(i % 4) + ".5\n";
    notTwin += "2021-08-21," + decimal(40000.5 + i) + "," + std::to_string(i % 4) + "\n";
    seconds += decimal(40000.5 + i) + "," + std::to_string(i % 4) + "\n";
    wholeTimes += std::to_string(40000 + i) + "," + std::to_string(i % 4) + "\n";
  }
  for (int i = 0; i < 20; ++i) {
    // Row 2 holds 1600000000 + 60, which is one minute after 12:26:40 on 13/09/2020, so 12:27:40.
    epoch += std::to_string(1600000000 + 60 * i) + ";" + std::to_string(i) + "\n";
    // Milliseconds are divided by 1000 in the derive expression; row 1 is i = 0, which is
    // 12:26:40.
    millis += std::to_string(1600000000000LL + 500 * i) + "," + std::to_string(i) + "\n";
    // Small multiples of ten are elapsed seconds, and no date-time may be derived from them.
    elapsed += std::to_string(i * 10) + "," + std::to_string(i) + "\n";
  }
  const struct {
    const char* name;
    std::string content;
    const char* flags;    // of detection (nullptr: not checked)
    std::size_t column;   // a column to check, in the load with the derived columns
    std::size_t row;      // of that column
    const char* instant;  // its value, or nullptr when detection offers no date-time
  } rows[] = {
      {"a date and a time of day", "Date,Time,T\n12/12/2020,13:08:35,1\n13/12/2020,01:08:35,2\n",
       "--date-format '%d/%m/%Y' --column-format '1=%H:%M:%S' "
       "--derive 'Date Time=datetime([Date], [Time])'",
       3, 2, "13/12/2020 01:08:35"},
      {"a time with AM/PM", "day;clock;v\n01/02/2021;1:08:35 PM;1\n01/02/2021;11:59:59 PM;2\n",
       "--separator 59 --date-format '%d/%m/%Y' --column-format '1=%I:%M:%S %p' "
       "--derive 'day clock=datetime([day], [clock])'",
       3, 1, "01/02/2021 13:08:35"},
      {"dates of two formats", twoFormats,
       "--date-format '%d/%m/%Y' --column-format '1=%Y-%m-%d %H:%M'", 1, 1, "10/03/2021 08:00:00"},
      {"year, month, day and hour", yearDay,
       "--derive 'Date=datetime([Year], [Month], [Day], [Hour])'", 6, 3, "03/02/2021 06:00:00"},
      {"Unix seconds", epoch, "--separator 59 --derive 'timestamp (date-time)=epoch([timestamp])'",
       2, 2, "13/09/2020 12:27:40"},
      {"Unix milliseconds", millis, "--derive 'Time (ms) (date-time)=epoch([Time (ms)] / 1000)'", 2,
       1, "13/09/2020 12:26:40"},
      {"year, day of the year and HHMM", doy,
       "--derive 'Date=yearday([Year], [DOY], floor([HHMM] / 100), [HHMM] - 100 * floor([HHMM] / "
       "100))'",
       4, 1, "01/03/2021 00:00:00"},
      {"year, day of the year and HHMM: before midnight", doy, nullptr, 4, 4,
       "28/02/2021 18:30:00"},
      {"a year and a day without month: the day of the year",
       "Year,Day,Hour,Rain\n2020,366,23,1\n2021,1,0,2\n2021,1,1,0\n",
       "--derive 'Date=yearday([Year], [Day], [Hour])'", 4, 1, "31/12/2020 23:00:00"},
      {"spreadsheet day numbers beside the date column", twin,
       "--date-format '%Y-%m-%d %H:%M:%S' "
       "--derive 'Excel time (date-time)=datetime([Excel time])'",
       3, 1, "21/08/2021 08:06:00"},
      {"spreadsheet day numbers alone", days, "--derive 'Time (date-time)=datetime([Time])'", 2, 1,
       "21/08/2021 08:06:00"},
      {"day numbers other than the date column's", notTwin, "--date-format '%Y-%m-%d'", 0, 0,
       nullptr},
      {"seconds in the range of day numbers", seconds, nullptr, 0, 0, nullptr},
      {"whole numbers in a time column", wholeTimes, "", 0, 0, nullptr},
      {"elapsed seconds", elapsed, "", 0, 0, nullptr},
      {"a day without year and month", "day,v\n1,2\n2,3\n3,4\n", "", 0, 0, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const DetectedSettings detected = DetectCsvSettings(SampleOf(row.content));
    // A nullptr for flags skips the flag check, for example for the second check on the same
    // day-of-year text.
    if (row.flags) {
      EXPECT_EQ(DetectedFlags(detected), row.flags);
    }
    // Where no instant is expected, detection must offer no derived column at all.
    if (!row.instant) {
      EXPECT_TRUE(detected.derived.empty());
      continue;
    }
    const auto path = TempFile("parts.csv", row.content);
    LoadResult result = LoadWith(path, detected);
    std::filesystem::remove(path);
    // Derived columns are evaluated in order and appended, so their indices follow the loaded
    // columns: after the six columns of yearDay the date is at index 6.
    for (const DerivedColumn& derived : detected.derived) {
      EXPECT_TRUE(IsDateTimeExpression(derived.expression));
      result.columns.push_back(
          EvaluateDerived(derived.expression, result.columns, result.names, result.dateColumns, 1));
      result.names.push_back(derived.name);
      // Each appended column is marked as a date column, as a derived date-time is.
      result.dateColumns.push_back(true);
    }
    ASSERT_LT(row.column, result.columns.size());
    ASSERT_LT(row.row, result.columns[row.column].size());
    // The tolerance is one millisecond, expressed as a fraction of a day.
    EXPECT_NEAR(result.columns[row.column][row.row], Ole(row.instant), 1e-3 / 86400);
  }
}

}  // namespace
}  // namespace vexaplot
