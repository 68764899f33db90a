/*
 * Runs the built lift-split executable through the shell and checks what a user can see: the exit
 * status, both output streams and the files left in a scratch folder. Most tests go through
 * runCommand; tracedCalls takes its place where the order of system calls matters, and runBash
 * where open file limits do. Small generators write lobes whose peaks, events, loads and radii
 * have closed forms, so the expected figures can be worked out by hand. Each test works in a
 * TempDir of its own, and later runs in a test often build on files that earlier runs left there.
 */
#include "FactsSchema.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <regex>
#include <sstream>
#include <tuple>
#include <vector>

namespace {

// One run of the real lift-split executable.
struct CommandRun {
    // The exit status of the shell that ran the command, normally the program's own, or -1 when
    // the shell itself did not exit normally. The tests below read 0 as success, 1 as a file,
    // output or check that failed and 2 as a wrong command line.
    int status;
    std::string out;
    std::string err;

    // Lets one EXPECT_EQ compare a whole run. Two runs are equal when status, output and messages
    // agree byte for byte, which is how a run with several jobs is held against the same run with
    // one.
    bool operator==(const CommandRun&) const = default;
};

// Runs lift-split with `arguments` (shell words) in `dir`, catching its output.
CommandRun runCommand(const TempDir& dir, const std::string& arguments) {
    // The folder and the program's path stand in single quotes, so neither may contain one.
    // `arguments` goes in unquoted on purpose: the shell expands `cam*.txt` and takes quotes or a
    // redirection written in it. The captures are relative names, so they land in `dir` after the
    // cd, and with a `;` in the arguments they belong to the last command. Standard input is
    // /dev/null, so a program that reads it meets the end of input instead of waiting.
    const std::string command = "cd '" + dir.path("") + "' && '" LIFT_SPLIT_PATH "' " + arguments +
                                " >.out 2>.err </dev/null";
    // std::system returns a wait status and not an exit code: on Linux an exit with 2 comes back
    // as 512. WIFEXITED and WEXITSTATUS below unpack it.
    const int status = std::system(command.c_str());
    CommandRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.read(".out"),
                   dir.read(".err")};
    // The captures are removed once they are read, so that dir.names() lists what the test and the
    // program wrote and nothing else. Tests that compare the full listing, such as the one for
    // usage errors, depend on this.
    std::filesystem::remove(dir.path(".out"));
    std::filesystem::remove(dir.path(".err"));
    return run;
}

// The calls of the flush, rename, close and write kinds a run of lift-split with `arguments` makes
// in `dir`, as strace records them (file descriptors followed by their paths), one whole call per
// element in the order they returned; none when the system lets no program be traced.
std::optional<std::vector<std::string>> tracedCalls(const TempDir& dir,
                                                    const std::string& arguments) {
    // Tracing `true` first tells a system that refuses tracing, or has no strace, from a failure
    // of lift-split itself. The caller can then skip its test instead of failing it.
    if (std::system("strace -qq -o /dev/null true >/dev/null 2>&1") != 0) {
        return std::nullopt;
    }
    // The leak checker cannot run under a tracer.
    const std::string command =
        "cd '" + dir.path("") +
        "' && ASAN_OPTIONS=detect_leaks=0 strace -f -y -qq -s 4096 "
        "-e trace=openat,close,fsync,fdatasync,syncfs,rename,renameat2,linkat,write "
        "-o .trace '" LIFT_SPLIT_PATH "' " +
        arguments + " >.out 2>.err </dev/null";
    // The status is not looked at: callers judge the run by its output and its calls, and .out,
    // .err and .trace stay in the folder for them. With -f and -o together strace starts each line
    // with the number of the thread, which the pattern below relies on, and -s 4096 keeps long
    // strings whole so that paths and printed lines can be matched.
    std::system(command.c_str());
    // A call another thread interrupted is recorded in two parts: "N  name(args <unfinished ...>"
    // and "N  <... name resumed>) = result". A short call's result is padded to a column, so
    // whether it is depends on the length of the paths (and of the process number in the scratch
    // folder's name): the padding is taken out of every call.
    std::vector<std::string> calls;
    // Keyed by the thread's number. A thread waits in one call at a time, so a single stored
    // beginning per thread is enough, even while the calls of several threads interleave.
    std::map<std::string, std::string> unfinished;
    const std::regex line(R"(^(\d+) +(.*)$)");
    const std::regex padding(R"(\) +=)");
    std::istringstream trace(dir.read(".trace"));
    for (std::string text; std::getline(trace, text);) {
        std::smatch parts;
        if (!std::regex_match(text, parts, line)) {
            continue;
        }
        const std::string thread = parts[1];
        std::string call = parts[2];
        // Worked through: `7  fsync(3</d> <unfinished ...>` stores `fsync(3</d>` under 7. When `7
        // <... fsync resumed>) = 0` follows, the text after the nine characters of ` resumed>` is
        // `) = 0`, and the two join to `fsync(3</d>) = 0`. The joined call is added where it
        // resumed, so a flush counts from the moment it returned and not from the moment it began.
        if (const std::size_t cut = call.find(" <unfinished ...>"); cut != std::string::npos) {
            unfinished[thread] = call.substr(0, cut);
        } else if (call.starts_with("<... ")) {
            calls.push_back(std::regex_replace(
                unfinished[thread] + call.substr(call.find(" resumed>") + 9), padding, ") ="));
        } else {
            calls.push_back(std::regex_replace(call, padding, ") ="));
        }
    }
    return calls;
}

// Six lines with two equal highest values. The last of them, index 3, is the peak. The opening
// half runs backwards from the peak and leaves out the first line of the profile, so it holds 3,
// 3, 1.5 and not the 0; the closing half runs forwards from the peak and holds 3, 2, 0.5. Both
// halves therefore begin with the peak's value, which --join later checks.
const std::string kWorkedExample = "0\r\n1.5\r\n3\r\n3\r\n2\r\n0.5\r\n";
const std::string kWorkedOpening = "3.0000000000\r\n3.0000000000\r\n1.5000000000\r\n";
const std::string kWorkedClosing = "3.0000000000\r\n2.0000000000\r\n0.5000000000\r\n";
// Nine lines, symmetric about a peak of 4 at index 4. By trapezoids each side has an area of 8
// over its four steps, which gives the facts tests a total of 16, a mean lift of 16 / 8 = 2 and a
// fullness of 2 / 4 = 0.5.
const std::string kTriangle = "0\n1\n2\n3\n4\n3\n2\n1\n0\n";

} // namespace

// A batch carries on past files that fail. The good ones are written and reported on standard
// output, the bad ones are named on standard error, both in the order of the command line, and the
// status is 1 although some files succeeded.
TEST(LiftSplit, ABatchConvertsTheGoodFilesAndReportsTheBad) {
    TempDir dir;
    dir.write("in1.txt", kWorkedExample);
    dir.write("bad.txt", "1\n12.5x\n");
    dir.write("negative.txt", "-1\n-2\n");
    // A half left from earlier, beside a source that will be refused. It must keep its content,
    // and no bad.CLS may appear next to it, so a refused file changes nothing on disk.
    dir.write("bad.OPN", "older");
    dir.write("in2", "7\n");
    const CommandRun run = runCommand(dir, "in1.txt bad.txt missing.txt negative.txt in2");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "in1.txt: 6 lines, peak index 3, 3.0000000000 -> in1.OPN, in1.CLS\n"
                       "in2: 1 line, peak index 0, 7.0000000000 -> in2.OPN, in2.CLS\n");
    EXPECT_EQ(run.err, "lift-split: bad.txt: line 2: '12.5x' is not a valid floating point value.\n"
                       "lift-split: missing.txt: Cannot open file missing.txt.\n"
                       "lift-split: negative.txt: No lift value of 0 or more in the file.\n");
    EXPECT_EQ(dir.read("in1.OPN"), kWorkedOpening);
    EXPECT_EQ(dir.read("in1.CLS"), kWorkedClosing);
    // With the peak on the only line there is nothing before it, so the opening half is written as
    // an empty file. The line itself goes to the closing half. The pair is still complete, and a
    // name without an extension simply gains .OPN and .CLS.
    EXPECT_EQ(dir.read("in2.OPN"), "");
    EXPECT_EQ(dir.read("in2.CLS"), "7.0000000000\r\n");
    EXPECT_EQ(dir.read("bad.OPN"), "older");
    EXPECT_EQ(dir.names(),
              (std::vector<std::string>{"bad.OPN", "bad.txt", "in1.CLS", "in1.OPN", "in1.txt",
                                        "in2", "in2.CLS", "in2.OPN", "negative.txt"}));
}

TEST(LiftSplit, WritesTheBytesTheWindowSaves) {
    // Every shape of line the grammar takes; the peak is the last of two equal values.
    TempDir dir;
    // Seven values come out of this text: 0.001 between blanks, -0, 22.5 in exponent form, a lone
    // `.` read as 0, 22.5 again, then 7 and 3, parted by a carriage return alone. The peak is
    // index 4, so the opening half is 22.5, 0, 22.5, -0 and leaves out the 0.001. The minus sign
    // of the zero survives into the file.
    dir.write("cam.txt", "  1e-3 \n-0\n2.25E1\n.\n22.5\n7\r3\n");
    ASSERT_EQ(runCommand(dir, "-q -d . cam.txt").status, 0);
    EXPECT_EQ(dir.read("cam.OPN"),
              "22.5000000000\r\n0.0000000000\r\n22.5000000000\r\n-0.0000000000\r\n");
    EXPECT_EQ(dir.read("cam.CLS"), "22.5000000000\r\n7.0000000000\r\n3.0000000000\r\n");
}

TEST(LiftSplit, OptionsChangeWhereAndWhetherItWrites) {
    TempDir dir;
    dir.write("cam.txt", kWorkedExample);
    dir.write("comma.txt", "1,5\n2,5\n");
    std::filesystem::create_directory(dir.path("out"));

    // With --check the report line ends after the peak's value, with no arrow and no file names,
    // and the listing below shows that the folder is as it was.
    const CommandRun check = runCommand(dir, "--check cam.txt");
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.out, "cam.txt: 6 lines, peak index 3, 3.0000000000\n");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"cam.txt", "comma.txt", "out"}));

    const CommandRun quiet = runCommand(dir, "--quiet --output-dir out cam.txt");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out + quiet.err, "");
    EXPECT_EQ(dir.read("out/cam.OPN"), kWorkedOpening);

    // The same file is read with `,` and then refused with `.`, since 1,5 is no number there. The
    // comma halves in the listing below come from the first of the two runs; the refused one adds
    // nothing.
    const CommandRun comma = runCommand(dir, "-d , -o out comma.txt");
    EXPECT_EQ(comma.status, 0);
    EXPECT_EQ(dir.read("out/comma.CLS"), "2.5000000000\r\n");
    EXPECT_EQ(runCommand(dir, "-d . -o out comma.txt").status, 1);
    EXPECT_EQ(dir.names("out"),
              (std::vector<std::string>{"cam.CLS", "cam.OPN", "comma.CLS", "comma.OPN"}));

    const CommandRun version = runCommand(dir, "--version");
    EXPECT_EQ(version.status, 0);
    // The version is written out here, so a change of the program's version has to be made in this
    // test too.
    EXPECT_EQ(version.out, "1.0.0.1\n");
}

// The help by task: its groups in order, each option on one line of at most 100 columns, no list
// of which options go together (the usage errors say it).
TEST(LiftSplit, HelpIsByTaskAndFitsOneHundredColumns) {
    TempDir dir;
    const CommandRun run = runCommand(dir, "--help");
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> groups;
    std::size_t widest = 0;
    std::size_t start = 0;
    // Walks the help line by line. `end` is the position of the next newline, and text after the
    // last newline is not measured. A line that starts without a blank and ends in a colon counts
    // as a group's heading, so the indented option lines below it are passed over.
    for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = run.out.substr(start, end - start);
        widest = std::max(widest, line.size());
        if (!line.empty() && line.back() == ':' && line.front() != ' ') {
            groups.push_back(line);
        }
    }
    EXPECT_LE(widest, 100u);
    EXPECT_EQ(groups, (std::vector<std::string>{"Splitting:", "Reading:", "Facts:", "Conventions:",
                                                "Follower:", "Valve train:", "Card:", "Camshaft:",
                                                "Design:", "Tables for other tools:", "Output:"}));
    EXPECT_EQ(run.out.find("Excludes"), std::string::npos);
    EXPECT_EQ(run.out.find("Needs"), std::string::npos);
    // One option stands for the layout: its description must begin at this column and on the same
    // line as the option's name. A change of the column width shows up here.
    EXPECT_NE(run.out.find("\n  --rpm N                     The engine speed"), std::string::npos);
}

// A file's usual mistakes: the line, and what may be wrong where it is a known one.
TEST(LiftSplit, AFilesUsualMistakesSayWhatToDo) {
    TempDir dir;
    dir.write("table.txt", "0 0\n1 2\n2 1\n");
    dir.write("commas.txt", "0,5\n1,5\n");
    dir.write("typo.txt", "1\n5.12.3\n2\n");
    dir.write("named.tsv", "angle\tlift_mm\n0\t0\n1\t2\n");
    // The hint follows from the form of the refused line. Two numbers parted by a blank suggest a
    // table, with either decimal separator; a comma between digits suggests -d when the separator
    // is a full stop; 5.12.3 fits no known mistake and gets no hint. Header names are matched
    // whole, so `lift` does not find `lift_mm`, and the names that exist are listed instead.
    const struct {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"--facts table.txt", "table.txt: line 1: '0 0' is not a valid floating point value (a "
                              "table? --table reads angle and lift columns)."},
        {"-d . --facts commas.txt", "commas.txt: line 1: '0,5' is not a valid floating point "
                                    "value (written with ',' between the digits? -d , reads it)."},
        {"-d , --facts table.txt", "table.txt: line 1: '0 0' is not a valid floating point value "
                                   "(a table? --table reads angle and lift columns)."},
        {"--facts typo.txt", "typo.txt: line 2: '5.12.3' is not a valid floating point value."},
        {"--facts --lift-column lift named.tsv",
         "named.tsv: line 1: no column is named 'lift'; the header's names are 'angle', "
         "'lift_mm'"},
    };
    for (const auto& c : cases) {
        const CommandRun run = runCommand(dir, c.arguments);
        EXPECT_EQ(run.status, 1) << c.arguments;
        EXPECT_EQ(run.err, "lift-split: " + c.message + "\n") << c.arguments;
    }
}

// Each wrong command line must end with status 2 and one message, followed by the pointer to
// --help, before any file is written. Where a line has more than one thing wrong, the expected
// text also fixes which check speaks first.
TEST(LiftSplit, UsageErrorsWriteNothing) {
    // These messages are shared by several cases. Each states the whole accepted form of its
    // option, so a zero, a decimal comma and a file name taken for the value all give the same
    // text.
    const std::string kStepMessage =
        "lift-split: --step takes a number greater than 0, written with a full stop";
    const std::string kHeightsMessage = "lift-split: --heights takes numbers greater than 0, "
                                        "separated by commas, a unit suffix only with --unit";
    const std::string kSmoothMessage =
        "lift-split: --smooth takes an odd number of lines from 5 to 1001";
    const std::string kBaseCircleMessage = "lift-split: --base-circle takes a length greater than "
                                           "0, written with a full stop, a unit suffix only with "
                                           "--unit";
    const std::string kSeatMessage = "lift-split: --seat takes a number of 0 or more, written "
                                     "with a full stop, a unit suffix only with --unit";
    TempDir dir;
    dir.write("a.txt", "1\n");
    // The two files differ in their extension alone, so both would be split into a.OPN and a.CLS.
    // That serves the clash cases, and because both files exist the other cases cannot fail merely
    // for a missing file.
    dir.write("a.dat", "2\n");
    const struct {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"", "lift-split: FILE is required"},
        {"--frobnicate a.txt", "lift-split: The following argument was not expected: --frobnicate"},
        {"-o missing a.txt", "lift-split: --output-dir: Directory does not exist: missing"},
        {"-d ab a.txt", "lift-split: --decimal-separator takes one character"},
        {"a.txt a.dat", "lift-split: a.txt and a.dat would write the same .OPN and .CLS files"},
        {"a.txt ./a.txt", "lift-split: a.txt and ./a.txt would write the same .OPN and .CLS files"},
        {"--facts --step 0 a.txt", kStepMessage},
        {"--facts --step 0,5 a.txt", kStepMessage},
        {"--facts --step a.txt",
         kStepMessage}, // the file taken for the step, not "FILE is required"
        {"--facts --step 1 --start x a.txt",
         "lift-split: --start takes a number, written with a full stop"},
        {"--facts --heights 0.1,-1 a.txt", kHeightsMessage},
        {"--facts --heights 0.1, a.txt", kHeightsMessage},
        {"--json a.txt", "lift-split: --json requires --facts, --card or --check-card"},
        {"--facts --start 5 a.txt", "lift-split: --start requires --step"},
        {"--facts --check a.txt", "lift-split: --check excludes --facts"},
        {"-j 4 a.txt a.dat",
         "lift-split: a.txt and a.dat would write the same .OPN and .CLS files"},
        {"-j 0 a.txt", "lift-split: --jobs: Value 0 not in range 1 to 1024"},
        {"--smooth 5 a.txt",
         "lift-split: --smooth requires --facts, --outline, --convert or --card"},
        {"--facts --smooth 4 a.txt", kSmoothMessage},
        {"--facts --smooth 1003 a.txt", kSmoothMessage},
        {"--facts --smooth 7.5 a.txt", kSmoothMessage},
        {"--facts --smooth 3 a.txt", kSmoothMessage},
        {"--seat 0.001 a.txt",
         "lift-split: --seat requires --facts, --outline, --convert or --card"},
        {"--facts --seat -1 a.txt", kSeatMessage},
        {"--facts --seat 1in a.txt", kSeatMessage},
        {"--facts --seat . a.txt", kSeatMessage},
        {"--jobs x a.txt", "lift-split: --jobs: Value x not in range 1 to 1024"},
        {"--reference a.dat a.txt", "lift-split: --reference requires --facts"},
        {"--facts --align lines a.txt", "lift-split: --align requires --reference"},
        {"--facts --reference a.dat --align peak a.txt",
         "lift-split: --align: peak not in {peaks,lines}"},
        {"--join a a.txt", "lift-split: FILE excludes --join"},
        {"--join a --facts", "lift-split: --join excludes --facts"},
        {"--join a -o out", "lift-split: --output-dir: Directory does not exist: out"},
        {"--table --facts --step 1 a.txt",
         "lift-split: --step and --start do not go with a table, whose angles are its own"},
        {"--angle-column 0 a.txt",
         "lift-split: --angle-column takes a column number from 1 or a header's name"},
        {"--lift-column '' a.txt",
         "lift-split: --lift-column takes a column number from 1 or a header's name"},
        {"--period 720 a.txt", "lift-split: --period needs --table"},
        {"--table --period 0 a.txt",
         "lift-split: --period takes a number greater than 0, written with a full stop"},
        {"--join a --table", "lift-split: --join excludes --table"},
        {"--unit in a.txt", "lift-split: --unit requires --facts, --outline, --convert or --card"},
        {"--facts --unit cm a.txt", "lift-split: --unit takes mm, in or m"},
        {"--facts --heights 0.050in a.txt", kHeightsMessage},
        {"--facts --unit mm --heights 0.050ft a.txt", kHeightsMessage},
        {"--facts --rocker 0 a.txt",
         "lift-split: --rocker takes a number greater than 0, written with a full stop"},
        {"--facts --lash 1mm a.txt", "lift-split: --lash takes a number of 0 or more, written "
                                     "with a full stop, a unit suffix only with --unit"},
        {"--facts --unit in --lash -0.001 a.txt",
         "lift-split: --lash takes a number of 0 or more, written with a full stop, a unit "
         "suffix only with --unit"},
        {"--facts --degrees crankshaft a.txt", "lift-split: --degrees takes cam or crank"},
        {"--facts --report Crank a.txt", "lift-split: --report takes cam or crank"},
        {"--step 1 --base-circle 15 a.txt",
         "lift-split: --step requires --facts, --outline, --convert or --card"},
        {"--facts --roller 5 a.txt", "lift-split: --roller requires --base-circle"},
        {"--facts --base-circle 15 a.txt",
         "lift-split: --base-circle needs angles: --step or --table"},
        {"--facts --step 1 --base-circle 0 a.txt", kBaseCircleMessage},
        {"--facts --step 1 --base-circle 15mm a.txt", kBaseCircleMessage},
        {"--facts --step 1 --base-circle 15 --roller -5 a.txt",
         "lift-split: --roller takes a length greater than 0, written with a full stop, a unit "
         "suffix only with --unit"},
        {"--outline a.txt --step 1", "lift-split: --outline needs --base-circle"},
        {"--outline a.txt --step 1 --base-circle 1 a.dat", "lift-split: FILE excludes --outline"},
        {"--outline a.txt --facts --step 1 --base-circle 1",
         "lift-split: --facts excludes --outline"},
        {"--outline a.txt --base-circle 1 --heights 1",
         "lift-split: --heights requires --facts or --card"},
        {"--card --intake a.txt --exhaust a.dat --step 1",
         "lift-split: --card needs a phasing: --icl with --lsa or --ecl, or --tdc"},
        {"--card --intake a.txt --step 1 --tdc 0",
         "lift-split: --card needs --intake and --exhaust"},
        {"--card --intake a.txt --exhaust a.dat --icl 106 --lsa 110",
         "lift-split: --card needs angles: --step or --table"},
        {"--card --intake a.txt --exhaust a.dat --step 1 --icl 106 --tdc 0",
         "lift-split: --tdc does not go with --icl, --lsa or --ecl: one phasing"},
        {"--card --intake a.txt --exhaust a.dat --step 1 --icl 106 --lsa 110 --ecl 114",
         "lift-split: --lsa and --ecl do not go together: the one follows from the other"},
        {"--card --intake a.txt --exhaust a.dat --step 1 --icl 106",
         "lift-split: --icl needs --lsa or --ecl"},
        {"--card --intake a.txt --exhaust a.dat --step 1 --lsa 110",
         "lift-split: --lsa and --ecl need --icl"},
        {"--card --intake a.txt --exhaust a.dat --step 1 --tdc 1,5",
         "lift-split: --tdc takes a number, written with a full stop"},
        {"--card --intake a.txt --exhaust a.dat --step 1 --tdc 0 a.txt",
         "lift-split: FILE excludes --card"},
        {"--card --facts --intake a.txt --exhaust a.dat --step 1 --tdc 0",
         "lift-split: --facts excludes --card"},
        {"--intake a.txt --exhaust a.dat --step 1 --tdc 0", "lift-split: --intake requires --card"},
        {"--card --intake a.txt --exhaust a.dat --step 1 --tdc 0 --report crank",
         "lift-split: --report excludes --card"},
        {"--card --intake a.txt --exhaust a.dat --step 1 --tdc 0 --rocker 1.5/0",
         "lift-split: --rocker takes a number greater than 0, written with a full stop; with "
         "--card, one value for both lobes or the intake's/the exhaust's"},
        {"--card --intake a.txt --exhaust a.dat --step 1 --tdc 0 --centre-height 0",
         "lift-split: --centre-height takes a length greater than 0, written with a full stop, "
         "a unit suffix only with --unit"},
        {"--check-card a.txt --tolerance -1",
         "lift-split: --tolerance takes a number of 0 or more, written with a full stop"},
        {"--tolerance 1 a.txt", "lift-split: --tolerance requires --check-card"},
        {"--facts --step 1 --rocker 1.5/1.6 a.txt",
         "lift-split: --rocker takes a number greater than 0, written with a full stop"},
        {"--mass 0.1 a.txt", "lift-split: --mass requires --facts"},
        {"--facts --step 1 --unit mm --mass 0.1 a.txt",
         "lift-split: --mass, --preload and --spring-rate go together"},
        {"--facts --step 1 --unit mm --rpm 6000 a.txt",
         "lift-split: --rpm needs --mass, --preload and --spring-rate"},
        {"--facts --step 1 --mass 0.1 --preload 300 --spring-rate 30 a.txt",
         "lift-split: --mass needs --unit: the loads need lifts in a declared unit"},
        {"--facts --unit mm --mass 0.1 --preload 300 --spring-rate 30 a.txt",
         "lift-split: --mass needs angles: --step or --table"},
        {"--facts --step 1 --unit mm --mass 0 --preload 300 --spring-rate 30 a.txt",
         "lift-split: --mass takes a mass greater than 0, in kg or with a suffix g, kg or lb"},
        {"--facts --step 1 --unit mm --mass 0.1 --preload 300lb --spring-rate 30 a.txt",
         "lift-split: --preload takes a force greater than 0, in N or with a suffix N or lbf"},
        {"--facts --step 1 --unit mm --mass 0.1 --preload 300 --spring-rate 30N/m a.txt",
         "lift-split: --spring-rate takes a rate greater than 0, in N/mm or with a suffix N/mm or "
         "lbf/in"},
        {"--facts --step 1 --unit mm --mass 0.1 --preload 300 --spring-rate 30 --rpm -1 a.txt",
         "lift-split: --rpm takes a number greater than 0, written with a full stop"},
        {"--facts --step 1 --unit mm --mass 0.1 --preload 300 --spring-rate 30 --contact-width 15 "
         "a.txt",
         "lift-split: --contact-width needs --base-circle"},
        {"--facts --step 1 --unit mm --mass 0.1 --preload 300 --spring-rate 30 --modulus 0 a.txt",
         "lift-split: --modulus takes a modulus greater than 0, in GPa or with a suffix GPa or "
         "psi"},
        {"--facts --step 1 --unit mm --mass 0.1 --preload 300 --spring-rate 30 --poisson 0.5 "
         "a.txt",
         "lift-split: --poisson takes a number greater than 0 and less than 0.5"},
        {"--resample 1 a.txt", "lift-split: --resample needs angles: --step or --table"},
        {"--resample 0 --table a.txt",
         "lift-split: --resample takes a number of degrees greater than 0, written with a full "
         "stop"},
        {"--step 0 --resample 1 a.txt", kStepMessage},
        {"--interpolate linear --table a.txt", "lift-split: --interpolate needs --resample"},
        {"--resample 1 --interpolate cubic --table a.txt",
         "lift-split: --interpolate: cubic not in {pchip,linear,spline}"},
        {"--join a --resample 1", "lift-split: --join excludes --resample"},
        {"--convert a.txt --step 1 --to-flat", "lift-split: --convert needs --base-circle"},
        {"--convert a.txt --step 1 --base-circle 15",
         "lift-split: --convert needs exactly one of --to-flat, --to-roller RR and --wheel RW"},
        {"--convert a.txt --step 1 --base-circle 15 --to-flat --wheel 150",
         "lift-split: --convert needs exactly one of --to-flat, --to-roller RR and --wheel RW"},
        {"--convert a.txt --base-circle 15 --to-flat",
         "lift-split: --base-circle needs angles: --step or --table"},
        {"--convert a.txt --step 1 --base-circle 15 --to-roller -1",
         "lift-split: --to-roller takes a length of 0 or more (0: a knife edge), written with a "
         "full stop, a unit suffix only with --unit"},
        {"--convert a.txt --step 1 --base-circle 15 --wheel 0",
         "lift-split: --wheel takes a length greater than 0, written with a full stop, a unit "
         "suffix only with --unit"},
        {"--to-roller 5 a.txt", "lift-split: --to-roller needs --convert"},
        {"--convert a.txt --outline a.dat --step 1 --base-circle 15 --to-flat",
         "lift-split: --outline excludes --convert"},
    };
    // Status 2 sets a wrong command line apart from status 1 for a file that fails. The message is
    // compared in full, including the closing line about --help, so an added second message would
    // fail the case too.
    for (const auto& c : cases) {
        const CommandRun run = runCommand(dir, c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.message + "\nRun with --help for more.\n") << c.arguments;
    }
    // Checked once after the whole table of cases: if one of them had written a half, it would
    // still be lying here.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.dat", "a.txt"}));
}

TEST(LiftSplit, FactsAsReadableBlocks) {
    TempDir dir;
    dir.write("tri.txt", kTriangle);
    dir.write("a.txt", "0\n1,5\n3\n");
    dir.write("a.dat", "1\n");
    const CommandRun run = runCommand(dir, "-d . --facts --heights 0.5,5 tri.txt a.txt a.dat");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.out,
        "tri.txt: 9 lines, positions in lines\n"
        "  peak: line 5 at 5, lift 4.0000000000\n"
        "  height 0.5: opens 1.5, closes 8.5, duration 7, centre 5, offset 0\n"
        "  height 5: opens none, closes none, duration none, centre none, "
        "offset none\n"
        "  opening flank: velocity 1 at 2, acceleration max 0 at 2, min -2 at 5, "
        "jerk -1 at 4\n"
        "  closing flank: velocity -1 at 6, acceleration max 0 at 6, min -2 at 5, "
        "jerk 1 at 6\n"
        "  flank difference: 0 at 0 from the peak\n"
        "  area: opening 8, closing 8, total 16, mean lift 2, fullness 0.5\n"
        "  seat velocity: opening none, closing none, opening speed none, closing speed none\n"
        "  resolution: lift in steps of 1 can fake accelerations of 2, over a tenth of the "
        "largest; --smooth helps\n"
        "a.dat: 1 line, positions in lines\n"
        "  peak: line 1 at 1, lift 1.0000000000\n"
        "  height 0.5: opens none, closes none, duration none, centre none, "
        "offset none\n"
        "  height 5: opens none, closes none, duration none, centre none, "
        "offset none\n"
        "  opening flank: velocity none, acceleration max none, min none, jerk none\n"
        "  closing flank: velocity none, acceleration max none, min none, jerk none\n"
        "  flank difference: none from the peak\n"
        "  area: opening 0, closing 0, total 0, mean lift none, fullness none\n"
        "  seat velocity: opening none, closing none, opening speed none, closing speed none\n");
    EXPECT_EQ(
        run.err,
        "lift-split: a.txt: line 2: '1,5' is not a valid floating point value (written with ',' "
        "between the digits? -d , reads it).\n");
    // Nothing is written, so files that would share their halves are no clash.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.dat", "a.txt", "tri.txt"}));
}

TEST(LiftSplit, FactsAsJsonLines) {
    TempDir dir;
    dir.write("cam \"1\".txt", kTriangle);
    dir.write("bad.txt", "1\nx\n");
    // The file name contains a blank and double quotes, so it needs single quotes for the shell
    // and escapes in the JSON. One good and one bad file show that both get an object on standard
    // output, one per line.
    const CommandRun run = runCommand(
        dir, "-d . --facts --json --step 0.5 --start 10 --heights 0.5,5 'cam \"1\".txt' bad.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "lift-split: bad.txt: line 2: 'x' is not a valid floating point value.\n");
    const std::size_t lineEnd = run.out.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << run.out;
    // The last argument turns exceptions off: bad text gives a discarded value, and the assertion
    // below can then print the output that could not be parsed.
    const auto facts = nlohmann::json::parse(run.out.substr(0, lineEnd), nullptr, false);
    ASSERT_FALSE(facts.is_discarded()) << run.out;
    // The triangle again, now with index i at 10 + 0.5 i. The peak at index 4 lies at 12, and the
    // crossings at indices 0.5 and 7.5 lie at 10.25 and 13.75. Derivatives scale with the step: a
    // velocity of 1 per line becomes 1 / 0.5 = 2, an acceleration of -2 becomes -2 / 0.25 = -8 and
    // a jerk of -1 becomes -1 / 0.125 = -8. The index counts from 0, while the readable block
    // counts its lines from 1.
    const auto expected = nlohmann::json::parse(R"({
        "file": "cam \"1\".txt", "lines": 9,
        "peak": {"index": 4, "position": 12, "lift": 4}, "step": 0.5, "start": 10,
        "smoothing": null, "table": null,
        "lift": {"unit": null, "rocker": 1, "lash": 0, "seat": null},
        "degrees": {"input": "cam", "report": "cam"},
        "events": [
            {"height": 0.5, "opens": 10.25, "closes": 13.75, "duration": 3.5, "centre": 12,
             "centre_offset": 0},
            {"height": 5, "opens": null, "closes": null, "duration": null, "centre": null,
             "centre_offset": null}],
        "opening": {"velocity": {"value": 2, "at": 10.5},
                    "acceleration_max": {"value": 0, "at": 10.5},
                    "acceleration_min": {"value": -8, "at": 12},
                    "jerk": {"value": -8, "at": 11.5}},
        "closing": {"velocity": {"value": -2, "at": 12.5},
                    "acceleration_max": {"value": 0, "at": 12.5},
                    "acceleration_min": {"value": -8, "at": 12},
                    "jerk": {"value": 8, "at": 12.5}},
        "flank_difference": {"value": 0, "from_peak": 0},
        "area": {"opening": 4, "closing": 4, "total": 8, "mean_lift": 2, "fullness": 0.5},
        "seat_velocity": {"opening": null, "closing": null, "opening_mps": null,
                          "closing_mps": null},
        "loads": null,
        "dynamics": null,
        "surge": null,
        "follower": null,
        "resolution": {"lift": 1, "acceleration_noise": 8, "warning": true}})");
    EXPECT_EQ(facts, expected) << facts.dump();
    // The object of the failed file is compared as text and not as parsed JSON, so the order of
    // its keys and the final newline are fixed as well. The same message also goes to standard
    // error, with the program's name in front.
    EXPECT_EQ(run.out.substr(lineEnd + 1),
              R"({"file":"bad.txt","error":"line 2: 'x' is not a valid floating point value."})"
              "\n");
}

TEST(LiftSplit, JobsKeepTheOrderOfTheFiles) {
    TempDir dir;
    // A large first file, so that the small ones after it finish first when run at once.
    std::string large;
    for (int i = 0; i < 200'000; ++i) {
        large += i == 150'000 ? "9.5\n" : "1.25\n";
    }
    dir.write("f00.txt", large);
    std::string names = "f00.txt";
    // The remainder by 3 decides a file's fate: 3, 6 and 9 are good, with their own number as the
    // peak; 1, 4, 7 and 10 hold a line that is no number; 2, 5, 8 and 11 are named on the command
    // line but never written. Good, bad and missing files therefore alternate, and a result
    // printed out of turn cannot go unnoticed.
    for (int i = 1; i < 12; ++i) {
        const std::string name = (i < 10 ? "f0" : "f") + std::to_string(i) + ".txt";
        if (i % 3 != 2) {
            dir.write(name, i % 3 == 0 ? "0\n" + std::to_string(i) + "\n1\n" : "1\nbad\n");
        }
        names += " " + name;
    }
    // The run with one job is spelled out in full and then serves as the measure for the others.
    const CommandRun one = runCommand(dir, "-d . -j 1 " + names);
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(one.out,
              "f00.txt: 200000 lines, peak index 150000, 9.5000000000 -> f00.OPN, f00.CLS\n"
              "f03.txt: 3 lines, peak index 1, 3.0000000000 -> f03.OPN, f03.CLS\n"
              "f06.txt: 3 lines, peak index 1, 6.0000000000 -> f06.OPN, f06.CLS\n"
              "f09.txt: 3 lines, peak index 1, 9.0000000000 -> f09.OPN, f09.CLS\n");
    EXPECT_EQ(one.err, "lift-split: f01.txt: line 2: 'bad' is not a valid floating point value.\n"
                       "lift-split: f02.txt: Cannot open file f02.txt.\n"
                       "lift-split: f04.txt: line 2: 'bad' is not a valid floating point value.\n"
                       "lift-split: f05.txt: Cannot open file f05.txt.\n"
                       "lift-split: f07.txt: line 2: 'bad' is not a valid floating point value.\n"
                       "lift-split: f08.txt: Cannot open file f08.txt.\n"
                       "lift-split: f10.txt: line 2: 'bad' is not a valid floating point value.\n"
                       "lift-split: f11.txt: Cannot open file f11.txt.\n");
    const std::string halves = dir.read("f00.OPN") + dir.read("f00.CLS") + dir.read("f09.CLS");
    // The empty string leaves the number of jobs to the program, so the default is held to the
    // same output as the explicit counts. Each run overwrites the halves of the one before, and
    // their content must come out the same.
    for (const char* jobs : {"-j 4 ", "--jobs=3 ", ""}) {
        const CommandRun many = runCommand(dir, "-d . " + std::string(jobs) + names);
        EXPECT_EQ(many.status, one.status) << jobs;
        EXPECT_EQ(many.out, one.out) << jobs;
        EXPECT_EQ(many.err, one.err) << jobs;
        EXPECT_EQ(dir.read("f00.OPN") + dir.read("f00.CLS") + dir.read("f09.CLS"), halves);
    }
    const CommandRun json = runCommand(dir, "-d . --facts --json -j 4 " + names);
    // Facts replace the split here, yet the messages on standard error stay those of the split, in
    // the same order. The next line then asks for whole runs to be equal, which covers the JSON
    // lines as well.
    EXPECT_EQ(json.err, one.err);
    EXPECT_EQ(json, runCommand(dir, "-d . --facts --json -j 1 " + names));
}

TEST(LiftSplit, OneFileThroughTwoNamesIsRefusedWhateverTheJobs) {
    TempDir dir;
    std::filesystem::create_directory(dir.path("cams"));
    dir.write("cams/in1.txt", kWorkedExample);
    // The link's target is relative and is resolved from the folder that holds the link, so
    // link/in1.txt is the very file cams/in1.txt. Comparing the names as text would not show that
    // both would write cams/in1.OPN.
    std::filesystem::create_directory_symlink("cams", dir.path("link"));
    const CommandRun one = runCommand(dir, "-d . -j 1 cams/in1.txt link/in1.txt");
    EXPECT_EQ(one.status, 2);
    EXPECT_TRUE(one.err.starts_with(
        "lift-split: cams/in1.txt and link/in1.txt would write the same .OPN and .CLS files\n"))
        << one.err;
    // The refusal must not depend on which job meets the file first: the run with two jobs has to
    // match in status, output and message, and the listing below shows that neither run wrote a
    // half.
    EXPECT_EQ(runCommand(dir, "-d . -j 2 cams/in1.txt link/in1.txt"), one);
    EXPECT_EQ(dir.names("cams"), (std::vector<std::string>{"in1.txt"}));
}

TEST(LiftSplit, SmoothedFactsOfACubic) {
    // v[i] = i^3 / 1000: a cubic, whose fitted derivatives are exact.
    std::string cubic;
    // Each line is an integer with the exponent -3, such as 5832e-3 for i = 18, so the cube is
    // written exactly and no rounding of the text disturbs the fit.
    for (int i = 0; i <= 20; ++i) {
        cubic += std::to_string(i * i * i) + "e-3\n";
    }
    TempDir dir;
    dir.write("cubic.txt", cubic);
    const CommandRun run =
        runCommand(dir, "-d . --facts --json --step 0.5 --smooth 5 --heights 1 cubic.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    const auto facts = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(facts.is_discarded()) << run.out;
    EXPECT_EQ(facts["smoothing"], 5);
    const auto& opening = facts["opening"];
    // The window of 5 lines needs two on each side, so of the indices 0 to 20 those from 2 to 18
    // are fitted, and index i lies at 0.5 i degrees. At 18 the velocity is 3 x 324 / 1000 = 0.972
    // per line, 1.944 per degree, found at 9. The acceleration there is 0.108 per line squared,
    // and divided by 0.25 that is 0.432.
    const struct {
        const char* fact;
        double value;
        double at;
    } expected[] = {
        {"velocity", 1.944, 9},         // 3 i^2 / 1000 per line at i = 18, over 0.5 degrees
        {"acceleration_max", 0.432, 9}, // 6 i / 1000 per line^2 at i = 18
        {"acceleration_min", 0.048, 1}, // at i = 2, the first the window fits
    };
    for (const auto& e : expected) {
        EXPECT_NEAR(opening[e.fact]["value"].get<double>(), e.value, e.value * 1e-9) << e.fact;
        EXPECT_EQ(opening[e.fact]["at"].get<double>(), e.at) << e.fact;
    }
    // The third derivative of the cubic is the same on each line, 6 / 1000, which over 0.5 cubed
    // gives 0.048. Rounding decides which line holds the extreme, so its position is not checked.
    EXPECT_NEAR(opening["jerk"]["value"].get<double>(), 0.048, 0.048 * 1e-9);
    // The peak is the last line, where no window fits.
    EXPECT_TRUE(facts["closing"]["velocity"].is_null()) << facts["closing"].dump();
    // The lifts are given in steps of 0.001, which over a step of 0.5 can fake 2 x 0.001 / 0.25 =
    // 0.008 of acceleration. That is less than a tenth of the largest, 0.0432, so there is no
    // warning.
    EXPECT_EQ(facts["resolution"], nlohmann::json::parse(
                                       R"({"lift": 0.001, "acceleration_noise": 0.008,
                                           "warning": false})"));
}

// Checks the order in which a pair reaches the disk. The data of a half is flushed before its name
// appears, the folder that holds the names is flushed after both are placed, and the line on
// standard output comes last. Whoever reads that line can then rely on the pair even if the system
// stops the next moment. Files alone cannot show this order, so it is read from the recorded
// calls.
TEST(LiftSplit, EveryPairIsFlushedBeforeItIsPlacedAndItsFolderBeforeItsLine) {
    TempDir dir;
    std::filesystem::create_directory(dir.path("sub"));
    dir.write("a.txt", kWorkedExample);
    dir.write("b.txt", kTriangle);
    dir.write("bad.txt", "1\nx\n");
    dir.write("sub/c.txt", "2\n");
    dir.write("d.txt", "0.5\n");
    // The report line of each profile, by its name without the extension. The expected output of a
    // run is put together from these in the order of its arguments, and bad.txt has no entry
    // because it prints nothing there.
    const std::map<std::string, std::string> lines = {
        {"a", "a.txt: 6 lines, peak index 3, 3.0000000000 -> a.OPN, a.CLS\n"},
        {"b", "b.txt: 9 lines, peak index 4, 4.0000000000 -> b.OPN, b.CLS\n"},
        {"sub/c", "sub/c.txt: 1 line, peak index 0, 2.0000000000 -> sub/c.OPN, sub/c.CLS\n"},
        {"d", "d.txt: 1 line, peak index 0, 0.5000000000 -> d.OPN, d.CLS\n"},
    };
    // The order of the runs matters, since they share one folder. The first finds no halves and
    // creates them, the second finds those and has to replace them, and the third replaces the
    // pair of one file by itself. The same batch thus goes through both ways of placing a file.
    const struct {
        const char* name;
        std::string arguments;
        std::vector<std::string> saved;
        long systemFlushes; // one for a group of files, none for a single pair: each file's own
    } runs[] = {
        {"a batch writing new halves",
         "-j 2 a.txt bad.txt b.txt sub/c.txt d.txt",
         {"a", "b", "sub/c", "d"},
         1},
        {"the batch replacing them",
         "-j 2 a.txt bad.txt b.txt sub/c.txt d.txt",
         {"a", "b", "sub/c", "d"},
         1},
        {"one file", "sub/c.txt", {"sub/c"}, 0},
    };
    // The patterns below join folder and name with a slash of their own, and strace shows a
    // folder's path without one at its end, so a trailing slash has to go.
    std::string folder = dir.path("");
    if (folder.ends_with('/')) {
        folder.pop_back();
    }
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        const std::optional<std::vector<std::string>> traced = tracedCalls(dir, run.arguments);
        if (!traced) {
            GTEST_SKIP() << "no program may be traced here";
        }
        const std::vector<std::string>& calls = *traced;
        std::string expected;
        for (const std::string& name : run.saved) {
            expected += lines.at(name);
        }
        EXPECT_EQ(dir.read(".out"), expected);
        EXPECT_EQ(dir.read("sub/c.CLS"), "2.0000000000\r\n");

        // Gives the index of the first call from `from` on that matches, or calls.size() when
        // there is none. A missing call therefore counts as later than the others, and an
        // EXPECT_LT that needs it to come first fails by itself.
        const auto find = [&](const std::regex& pattern, std::size_t from = 0) {
            for (std::size_t i = from; i < calls.size(); ++i) {
                if (std::regex_search(calls[i], pattern)) {
                    return i;
                }
            }
            return calls.size();
        };
        EXPECT_EQ(
            std::count_if(calls.begin(), calls.end(),
                          [](const std::string& call) { return call.starts_with("syncfs("); }),
            run.systemFlushes);

        for (const std::string& name : run.saved) {
            SCOPED_TRACE(name);
            // Splits a name such as sub/c into the leaf `c` and the folder that holds it. The
            // temporaries and the folder's flush belong to that folder, not to the one the program
            // was started in.
            const std::size_t slash = name.rfind('/');
            const std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
            const std::string nameFolder =
                slash == std::string::npos ? folder : folder + "/" + name.substr(0, slash);
            std::size_t lastRenamed = 0;
            for (const std::string extension : {".OPN", ".CLS"}) {
                SCOPED_TRACE(extension);
                // The new half is written to a file without a name in its target's folder (or,
                // where the file system has none, to a temporary beside its target, written and
                // closed), flushed (with its file system, or on its own), and then placed: linked
                // under the target's name where there was none, else linked beside it and
                // exchanged with it.
                const std::string target = "\"" + name + "\\" + extension + "\"";
                // The name of a temporary: a dot, the target's name, a group of digits and dashes,
                // and .tmp. For c.OPN that is .c.OPN.<digits>.tmp, beside the target in the same
                // folder.
                const std::string temporary = "\\." + leaf + "\\" + extension + "\\.[0-9-]+\\.tmp";
                const std::string unnamedLink =
                    "^linkat\\(.*\"/proc/self/fd/(\\d+)\", AT_FDCWD<[^>]*>, ";
                std::smatch link;
                // First looks for the simple case, an unnamed file linked straight under the
                // target's name. `placed` ends up as the index of the call that makes the new
                // content visible under that name, whichever way it was done.
                std::size_t placed = find(std::regex(unnamedLink + target + ", .*\\) = 0$"));
                if (placed == calls.size()) {
                    // No direct link was found, so the target must have existed and the new half
                    // must have been moved onto it from a temporary name. An earlier link that
                    // created this temporary shows that the data came from an unnamed file;
                    // without one, `link` stays empty and the temporary is taken as an ordinary
                    // file.
                    placed = find(std::regex("^renameat2\\(.*\"([^\"]*/)?" + temporary + "\", .*" +
                                             target + ", RENAME_[A-Z]+\\) = 0$"));
                    ASSERT_LT(placed, calls.size());
                    const std::size_t linked = find(
                        std::regex(unnamedLink + "\"([^\"]*/)?" + temporary + "\", .*\\) = 0$"));
                    if (linked < placed) {
                        ASSERT_TRUE(
                            std::regex_search(calls[linked], link, std::regex(unnamedLink)));
                    }
                } else {
                    ASSERT_TRUE(std::regex_search(calls[placed], link, std::regex(unnamedLink)));
                }
                std::size_t written = 0;
                std::string ownFlush = "^f(data)?sync\\(\\d+<" + nameFolder + "/" + temporary;
                // An unnamed file can be followed by its descriptor alone, and descriptor numbers
                // are used again after a close. The loop therefore keeps the last creation before
                // the placing that returned this number in this folder. The path strace shows for
                // such a file starts with `#`, hence the `/#` in the pattern. An index of 0 stands
                // for no creation found.
                if (!link.empty()) {
                    const std::string fd = link[1];
                    for (std::size_t i = 0; i < placed; ++i) {
                        if (calls[i].find("O_TMPFILE") != std::string::npos &&
                            calls[i].find(") = " + fd + "<" + nameFolder + "/#") !=
                                std::string::npos) {
                            written = i;
                        }
                    }
                    ASSERT_GT(written, 0u) << "the unnamed file's creation";
                    ownFlush = "^f(data)?sync\\(" + fd + "<" + nameFolder + "/#";
                } else {
                    // For a temporary with a name, the close marks the moment at which its content
                    // is complete, so a flush is looked for from there on.
                    written = find(
                        std::regex("^close\\(\\d+<" + nameFolder + "/" + temporary + ">\\) = 0$"));
                    ASSERT_LT(written, placed);
                }
                // In a batch one flush of the whole file system covers the halves; a single pair
                // flushes each file on its own. Either way the flush has to lie between the end of
                // the writing and the placing: an earlier one could miss data, a later one would
                // let the name appear first.
                const std::string flush = run.systemFlushes > 0 ? "^syncfs\\(" : ownFlush;
                EXPECT_LT(find(std::regex(flush + ".*\\) = 0$"), written), placed);
                if (run.systemFlushes > 0) {
                    // After the common flush, a flush of the single file would make the disk do
                    // the same work twice, so none may follow.
                    EXPECT_EQ(find(std::regex(ownFlush), written), calls.size()) << "flushed twice";
                }
                // Keeps the later of the two placings. The folder's flush is looked for from
                // there, because one made between the two would not cover the second name.
                lastRenamed = std::max(lastRenamed, placed);
            }
            // Its folder flushed after both are in place, and only then the file's line printed.
            const std::size_t folderFlushed =
                find(std::regex("^fsync\\(\\d+<" + nameFolder + ">\\) = 0$"), lastRenamed);
            // strace writes the newline of the printed text as a backslash and an n, which is why
            // the pattern ends in an escaped backslash. Descriptor 1 is standard output.
            const std::size_t printed =
                find(std::regex("^write\\(1<.*-> " + name + "\\.OPN, " + name + "\\.CLS\\\\n"));
            // On a failure, the calls around the last placing and the print, to see why.
            std::string around;
            // Eight calls before the last placing and two after the later of the other two. The
            // test against 8 keeps the unsigned subtraction from wrapping round when the placing
            // comes early.
            for (std::size_t i = lastRenamed > 8 ? lastRenamed - 8 : 0;
                 i < std::min(calls.size(), std::max(printed, folderFlushed) + 3); ++i) {
                around += std::to_string(i) + ": " + calls[i].substr(0, 160) + "\n";
            }
            EXPECT_LT(folderFlushed, printed) << around;
            // Needed beside the check above. If the line was never printed, `printed` is
            // calls.size(), and a folder flush that was found would still compare as earlier.
            EXPECT_LT(printed, calls.size());
        }
    }
}

TEST(LiftSplit, FactsComparedWithAReference) {
    TempDir dir;
    dir.write("lobe.txt", "0\n1\n3\n1\n0\n");
    dir.write("ref.txt", "0\n0\n1\n2\n1\n0\n");
    const CommandRun json = runCommand(
        dir, "-d . --facts --json --heights 0.5 --reference ref.txt --align peaks lobe.txt");
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.err, "");
    const nlohmann::json object = nlohmann::json::parse(json.out);
    EXPECT_EQ(object["file"], "lobe.txt");
    EXPECT_EQ(object["reference"]["file"], "ref.txt");
    EXPECT_EQ(object["reference"]["lines"], 6);
    // The reference's own line, at the source's position.
    EXPECT_EQ(object["reference"]["peak"], nlohmann::json::parse(R"(
        {"index": 3, "position": 3.0, "lift": 2.0})"));
    EXPECT_EQ(object["reference"]["start"], 0.0); // its first line one before the source's first
    // The peaks lie at indices 2 and 3, so the reference moves by one line and reads 0 1 2 1 0
    // against 0 1 3 1 0. The five lines differ at the nose alone, by 1, hence an rms of sqrt(1 /
    // 5) = 0.4472. Differences are source less reference: the steepest opening slope is 3 / 2
    // against 2 / 2, so 0.5, and the opening areas of 2.5 and 2 differ by 0.5.
    EXPECT_EQ(object["comparison"], nlohmann::json::parse(R"({
        "align": "peaks", "shift": 1, "angle_shift": null, "overlap": 5,
        "largest": {"value": 1.0, "at": 3.0}, "rms": 0.4472135954999579,
        "differences": {
            "peak_lift": 1.0,
            "events": [{"height": 0.5, "opens": 0.0, "closes": 0.0, "duration": 0.0,
                        "centre": 0.0, "centre_offset": 0.0}],
            "opening": {"velocity": 0.5, "acceleration_max": 0.0, "acceleration_min": -2.0,
                        "jerk": 1.5},
            "closing": {"velocity": -0.5, "acceleration_max": 1.0, "acceleration_min": -2.0,
                        "jerk": 0.0},
            "area": {"opening": 0.5, "closing": 0.5, "total": 1.0, "mean_lift": 0.25,
                     "fullness": -0.08333333333333331},
            "seat_velocity": {"opening": null, "closing": null, "opening_mps": null,
                              "closing_mps": null},
            "loads": null}})"));

    const CommandRun text = runCommand(
        dir, "-d . --facts --step 0.5 --heights 0.5,2.5 --reference ref.txt --align lines "
             "lobe.txt");
    EXPECT_EQ(text.status, 0);
    // Line by line, 0 1 3 1 0 stands against 0 0 1 2 1. The differences 0, 1, 2, -1, -1 give
    // sqrt(7 / 5) = 1.18322, the largest at index 2, which is 1 degree. The source opens one line
    // earlier, so -0.5. The reference's peak of 2 never reaches 2.5, and an event that one side
    // lacks has no difference.
    const std::size_t comparison = text.out.find("  compared with");
    ASSERT_NE(comparison, std::string::npos) << text.out;
    EXPECT_EQ(text.out.substr(comparison),
              "  compared with ref.txt: lines aligned, shift 0, overlap 5 lines\n"
              "  deviation: largest 2 at 1, rms 1.18322\n"
              "  difference of peak lift: 1\n"
              "  difference at height 0.5: opens -0.5, closes -0.5, duration 0, centre -0.5, "
              "offset 0\n"
              "  difference at height 2.5: opens none, closes none, duration none, centre none, "
              "offset none\n"
              "  difference of opening flank: velocity 1, acceleration max 0, min -8, jerk 12\n"
              "  difference of closing flank: velocity -1, acceleration max 4, min -8, jerk 0\n"
              "  difference of area: opening 0.25, closing 0.25, total 0.5, mean lift 0.25, "
              "fullness -0.0833333\n"
              "  difference of seat velocity: opening none, closing none, opening speed none, "
              "closing speed none\n");
}

TEST(LiftSplit, AReferenceThatFailsStopsTheBatchBeforeItStarts) {
    TempDir dir;
    dir.write("a.txt", "1\n2\n");
    dir.write("bad.txt", "1\nx\n");
    for (const char* reference : {"missing.txt", "bad.txt"}) {
        // The source is named twice, so an error reported once per file would show as two
        // messages. Exactly one is expected, and standard output stays empty, with no JSON object
        // for the sources either.
        const CommandRun run = runCommand(dir, "-d . --facts --json --reference " +
                                                   std::string(reference) + " a.txt a.txt");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, std::string(reference) == "bad.txt"
                               ? "lift-split: bad.txt: line 2: 'x' is not a valid floating point "
                                 "value.\n"
                               : "lift-split: missing.txt: Cannot open file missing.txt.\n");
    }
}

// Joining turns the opening half round and appends the closing half without repeating the peak's
// line. The first line of the source was never stored in a half, so it cannot come back unless the
// peak was that line.
TEST(LiftSplit, JoinPrintsTheProfileTheHalvesHold) {
    TempDir dir;
    dir.write("cam.txt", kWorkedExample);
    dir.write("nose.txt", "5\n4\n1\n");
    ASSERT_EQ(runCommand(dir, "-q -d . cam.txt nose.txt").status, 0);
    // The worked example from its second line; a peak on the first line gives the whole profile.
    const std::string camFromSecondLine =
        "1.5000000000\r\n3.0000000000\r\n3.0000000000\r\n2.0000000000\r\n0.5000000000\r\n";
    // The base name and either half's file name must all lead to the same pair.
    for (const char* name : {"cam", "cam.OPN", "cam.CLS"}) {
        const CommandRun run = runCommand(dir, std::string("--join ") + name);
        EXPECT_EQ(run, (CommandRun{0, camFromSecondLine, ""})) << name;
    }
    // The peak is on the first line, so nose.OPN is empty and nose.CLS holds the whole profile. An
    // empty opening half is valid input for a join.
    EXPECT_EQ(runCommand(dir, "--join nose"),
              (CommandRun{0, "5.0000000000\r\n4.0000000000\r\n1.0000000000\r\n", ""}));

    dir.write("comma.OPN", "3,5\r\n1\r\n");
    dir.write("comma.CLS", "3,5\r\n2\r\n");
    EXPECT_EQ(runCommand(dir, "-d , --join comma"), (CommandRun{0, "1\r\n3,5\r\n2\r\n", ""}));
    EXPECT_EQ(runCommand(dir, "--join comma"),
              (CommandRun{1, "",
                          "lift-split: comma.OPN: '3,5' is not a valid floating point "
                          "value.\n"}));
    // Both halves of one profile begin with its peak. 3 against 2.5 shows files from different
    // profiles, and the join is refused without printing a line.
    dir.write("mixed.OPN", "3\r\n1\r\n");
    dir.write("mixed.CLS", "2.5\r\n1\r\n");
    EXPECT_EQ(runCommand(dir, "--join mixed"),
              (CommandRun{1, "",
                          "lift-split: mixed.OPN starts with 3 but mixed.CLS with 2.5: not the "
                          "halves of one profile.\n"}));
    // The halves agree on 3, so they are joined, but the closing half climbs to 4. A new split of
    // 1 3 4 would put the peak at index 2, not at index 1 where the halves meet. The profile is
    // still printed with status 0, and the doubt goes to standard error, where it does not disturb
    // a redirected output.
    dir.write("edited.OPN", "3\r\n1\r\n");
    dir.write("edited.CLS", "3\r\n4\r\n");
    EXPECT_EQ(runCommand(dir, "--join edited.CLS"),
              (CommandRun{0, "1\r\n3\r\n4\r\n",
                          "lift-split: edited: warning: a split of the joined profile would put "
                          "the peak on line 2, not on line 1 where the halves meet\n"}));
}

TEST(LiftSplit, AKilledBatchLeavesNoMixedPairAndTheNextRunNoTemporary) {
    // 300 profiles of 3,600 lines, each with older halves; the batch is killed after each delay.
    constexpr int kFiles = 300;
    // Rises to 1800.25 at index 1800 and falls again, a single highest line.
    std::string profile;
    for (int i = 0; i < 3600; ++i) {
        profile += std::to_string(i < 1800 ? i : 3600 - i) + ".25\n";
    }
    // The peak opens both halves, so this one text tells new content from old in the .OPN and in
    // the .CLS file alike.
    const std::string newOpening = "1800.2500000000\r\n";
    for (const char* delay : {"0.02", "0.06", "0.12", "0.25"}) {
        SCOPED_TRACE(std::string("killed after ") + delay + " s");
        TempDir dir;
        for (int i = 0; i < kFiles; ++i) {
            // Starting at 1000 gives each name four digits, so the shell's cam*.txt lists the
            // files in the order of their numbers and cam1299 is the last one.
            const std::string name = "cam" + std::to_string(1000 + i);
            dir.write(name + ".txt", profile);
            dir.write(name + ".OPN", "old\r\n");
            dir.write(name + ".CLS", "old\r\n");
        }
        // The batch runs in the background of a subshell, $! is its process number, and `wait`
        // makes the subshell stay until the killed process is gone, so nothing is still writing
        // when the folder is examined. A batch that ends before the delay makes the kill fail, and
        // that message is thrown away.
        const std::string run = "cd '" + dir.path("") +
                                "' && ('" LIFT_SPLIT_PATH "' -d . -q -j 2 cam*.txt & sleep " +
                                delay + "; kill -9 $! 2>/dev/null; wait) >/dev/null 2>&1";
        std::system(run.c_str());
        int mixed = 0;
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = "cam" + std::to_string(1000 + i);
            // A pair is sound when both halves are old or both are new. It is counted as mixed
            // when exactly one of them begins with the new peak.
            const bool openingNew = dir.read(name + ".OPN").starts_with(newOpening);
            const bool closingNew = dir.read(name + ".CLS").starts_with(newOpening);
            mixed += openingNew != closingNew ? 1 : 0;
        }
        const auto temporaries = [&] {
            const std::vector<std::string> names = dir.names();
            return std::count_if(names.begin(), names.end(),
                                 [](const std::string& name) { return name.ends_with(".tmp"); });
        };
        // Two files cannot change in one step: a kill between a pair's two placings, a few system
        // calls apart, leaves that one pair mixed until the next run writes it.
        EXPECT_LE(mixed, 1);
        EXPECT_LE(temporaries(), 2);

        // The same batch again, this time to its end. It must succeed in silence, take away the
        // temporaries the killed run left and write the pairs that run never reached, of which
        // cam1299 stands for the last.
        EXPECT_EQ(runCommand(dir, "-d . -q -j 2 cam*.txt"), (CommandRun{0, "", ""}));
        EXPECT_EQ(temporaries(), 0);
        EXPECT_TRUE(dir.read("cam1299.CLS").starts_with(newOpening));
    }
}

// A table splits its lift column into the halves that column alone gives, reports its facts on its
// own angles, and a refused table names its line and writes nothing.
TEST(LiftSplit, TablesSplitTheirLiftColumnAndReportOnTheirAngles) {
    TempDir dir;
    // The worked example's lifts with decimal commas, its closed part jumped over.
    dir.write("lobe.csv", "# rig 3\r\ndeg;lift\r\n0;0\r\n120;1,5\r\n121;3\r\n122;3\r\n"
                          "124;2\r\n240;0,5\r\n");
    dir.write("bad.tsv", "0\t1\n\n0\t2\n");
    const CommandRun split = runCommand(dir, "-d , --table lobe.csv bad.tsv");
    EXPECT_EQ(split.status, 1);
    EXPECT_EQ(split.out, "lobe.csv: 6 lines, peak index 3, 3.0000000000 -> lobe.OPN, lobe.CLS\n");
    EXPECT_EQ(split.err, "lift-split: lobe.csv: steps from 1 to 120 deg: the halves' lines are "
                         "not evenly spaced; --resample STEP gives even ones.\n"
                         "lift-split: bad.tsv: line 3: the angle '0' is not greater than the "
                         "angle '0' on line 1.\n");
    EXPECT_EQ(dir.read("lobe.OPN"), kWorkedOpening);
    EXPECT_EQ(dir.read("lobe.CLS"), kWorkedClosing);
    EXPECT_FALSE(std::filesystem::exists(dir.path("bad.OPN")));

    // Rising by one degree to 4 at 4, falling twice as steeply on steps of 1.5 degrees.
    dir.write("uneven.txt", "angle lift\n0 0\n1 1\n2 2\n3 3\n4 4\n5.5 1\n7 -2\n8.5 -5\n");
    // The lift reaches 1 at 1 and again at 5.5, so the centre is 3.25, 0.75 before the peak. On
    // uneven steps the acceleration at the peak is 2 x (-2 - 1) / (1 + 1.5) = -2.4. The closing
    // flank passes zero at 6, and what lies below zero adds no area: 3.75 + 0.25 = 4. Three
    // degrees from the peak the flanks read -2 and 1, hence the difference of -3.
    const CommandRun text = runCommand(dir, "-d . --facts --heights 1 --table uneven.txt");
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out,
              "uneven.txt: 8 lines, angles from the table, steps 1 to 1.5 deg\n"
              "  peak: row 5 at 4, lift 4.0000000000\n"
              "  height 1: opens 1, closes 5.5, duration 4.5, centre 3.25, offset -0.75\n"
              "  opening flank: velocity 1 at 1, acceleration max 0 at 1, min -2.4 at 4, "
              "jerk -1.2 at 3\n"
              "  closing flank: velocity -2 at 5.5, acceleration max 0 at 5.5, min -2.4 at 4, "
              "jerk 0.8 at 5.5\n"
              "  flank difference: -3 at 3 from the peak\n"
              "  area: opening 8, closing 4, total 12, mean lift 2, fullness 0.5\n"
              "  seat velocity: opening none, closing -2 at 6, opening speed none, closing speed "
              "none\n"
              "  resolution: lift in steps of 1 can fake accelerations of 2, over a tenth of the "
              "largest; --smooth helps\n");
    // --lift-column alone makes the file a table, without --table, and finds the column by the
    // name in the header. The JSON has no single step to give for uneven rows, so `step` is null
    // and the table's smallest and largest step stand in its own object.
    const CommandRun json =
        runCommand(dir, "-d . --facts --json --heights 1 --lift-column lift uneven.txt");
    const nlohmann::json object = nlohmann::json::parse(json.out);
    EXPECT_EQ(object["step"], nullptr);
    EXPECT_EQ(object["start"], 0.0);
    EXPECT_EQ(object["table"], nlohmann::json::parse(R"(
        {"angle_column": 1, "lift_column": 2, "step_min": 1.0, "step_max": 1.5})"));
    EXPECT_EQ(object["flank_difference"], nlohmann::json::parse(R"(
        {"value": -3.0, "from_peak": 3.0})"));
}

// A table on uneven steps taken again on even ones: the halves, the check and the facts read the
// resampled profile; without --resample the split says that its lines are not evenly spaced.
TEST(LiftSplit, ResampledTablesSplitIntoEvenHalves) {
    TempDir dir;
    // A rig's half degrees near the nose and 2 degrees on the flanks: 2 at 4, 4 at 5, 3 at 7.
    dir.write("rig.txt", "0 0\n2 1\n4 2\n4.5 3.5\n5 4\n5.5 3.75\n7 3\n9 0\n");
    // Straight lines between the rows, read at 0, 1, ... 9, give 0, 0.5, 1, 1.5, 2, 4, 3.5, 3,
    // 1.5, 0. At 6, for example, the value lies a third of the way from 3.75 at 5.5 to 3 at 7,
    // which is 3.5. The peak is index 5, and with even steps the note about uneven lines must not
    // appear.
    const CommandRun linear =
        runCommand(dir, "-d . --table --resample 1 --interpolate linear rig.txt");
    EXPECT_EQ(linear.status, 0) << linear.err;
    EXPECT_EQ(linear.out, "rig.txt: 10 lines, peak index 5, 4.0000000000 -> rig.OPN, rig.CLS\n");
    EXPECT_EQ(linear.err, "");
    EXPECT_EQ(dir.read("rig.OPN"), "4.0000000000\r\n2.0000000000\r\n1.5000000000\r\n"
                                   "1.0000000000\r\n0.5000000000\r\n");
    EXPECT_EQ(dir.read("rig.CLS"), "4.0000000000\r\n3.5000000000\r\n3.0000000000\r\n"
                                   "1.5000000000\r\n0.0000000000\r\n");
    // One column on 2 degrees per line, taken at every degree from 10.
    dir.write("column.txt", "0\n2\n4\n2\n");
    // Four lines at 10, 12, 14 and 16 become seven at each degree, and the peak of the third line
    // moves to index 4.
    EXPECT_EQ(runCommand(dir, "-d . --step 2 --start 10 --resample 1 --interpolate linear --check "
                              "column.txt"),
              (CommandRun{0, "column.txt: 7 lines, peak index 4, 4.0000000000\n", ""}));
    // From 0 to 9 by 0.5 makes 19 lines. The rig's peak at 5 falls on one of them, so its 4.0 is
    // kept exactly, here with the default interpolation. The facts now have a step and a start
    // like those of a plain column.
    const CommandRun facts =
        runCommand(dir, "-d . --facts --json --heights 1 --table --resample 0.5 rig.txt");
    EXPECT_EQ(facts.status, 0) << facts.err;
    const nlohmann::json object = nlohmann::json::parse(facts.out);
    EXPECT_EQ(object["lines"], 19);
    EXPECT_EQ(object["step"], 0.5);
    EXPECT_EQ(object["start"], 0.0);
    EXPECT_EQ(object["peak"]["lift"], 4.0);
    // Without --resample the uneven steps are only remarked on: the check prints its line and ends
    // with 0. The single row below is a failure, because there is no interval to interpolate in.
    const CommandRun check = runCommand(dir, "-d . --table --check rig.txt");
    EXPECT_EQ(check, (CommandRun{0, "rig.txt: 8 lines, peak index 4, 4.0000000000\n",
                                 "lift-split: rig.txt: steps from 0.5 to 2 deg: the halves' lines "
                                 "are not evenly spaced; --resample STEP gives even ones.\n"}));
    dir.write("row.txt", "0 1\n");
    EXPECT_EQ(runCommand(dir, "-d . --table --resample 1 --check row.txt"),
              (CommandRun{1, "", "lift-split: row.txt: resampling needs two rows or more.\n"}));
}

// The eccentric disc (radius 20 about a point 5 off its centre, base circle 15) measured with a
// flat face at 0.1 degrees, converted through its surface: a roller of 10 and the wheel of 150
// against their closed forms.
TEST(LiftSplit, ConvertedToAnotherFollower) {
    TempDir dir;
    std::string table = "deg,lift\n";
    // A full turn of 3,600 rows from -180 to 179.9; the row at 180 would repeat the first. On a
    // flat face the disc's lift is 5 (1 + cos t), from 0 to 10. Twelve decimals keep the rounding
    // of the text far below the tolerance of the comparisons.
    for (int i = 0; i < 3600; ++i) {
        const double t = (i - 1800) * 0.1;
        char row[64];
        std::snprintf(row, sizeof row, "%.1f,%.12f\n", t,
                      5 * (1 + std::cos(t * std::numbers::pi / 180)));
        table += row;
    }
    dir.write("disc.csv", table);
    // Reads the printed rows into a map from the angle's text to its value, after skipping the
    // header. The angle stays text, so a lookup such as "60" also depends on whole degrees being
    // printed without decimals.
    const auto rowsOf = [](const std::string& csv) {
        std::map<std::string, double> rows;
        std::istringstream lines(csv);
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line)) {
            rows[line.substr(0, line.find(','))] = std::stod(line.substr(line.find(',') + 1));
        }
        return rows;
    };
    const CommandRun roller =
        runCommand(dir, "-d . --convert disc.csv --table --base-circle 15 --to-roller 10");
    ASSERT_EQ(roller.status, 0) << roller.err;
    EXPECT_TRUE(roller.out.starts_with("angle,lift\n-180,")) << roller.out.substr(0, 40);
    const std::map<std::string, double> rollerRows = rowsOf(roller.out);
    EXPECT_EQ(rollerRows.size(), 3600u);
    // The roller's centre keeps 20 + 10 from the disc's centre, so at angle t it is 5 cos t +
    // sqrt(900 - 25 sin^2 t) from the cam's. At 60 degrees that is 2.5 + 29.685855, and less the
    // 25 it has on the base circle the lift is 7.185855.
    EXPECT_NEAR(rollerRows.at("60"), 7.185855, 5e-7);
    const CommandRun wheel = runCommand(
        dir, "-d . --convert disc.csv --table --base-circle 15mm --unit mm --wheel 150mm");
    ASSERT_EQ(wheel.status, 0) << wheel.err;
    EXPECT_TRUE(wheel.out.starts_with("angle,centre\n")) << wheel.out.substr(0, 40);
    // For a wheel the column is the distance of its centre and not a lift, as the header says. At
    // 90 degrees the cosine is 0 and sqrt(170^2 - 25) = 169.926455 remains.
    EXPECT_NEAR(rowsOf(wheel.out).at("90"), 169.926455, 5e-7);
    dir.write("short.txt", "0 0\n1 1\n2 0\n");
    EXPECT_EQ(runCommand(dir, "-d . --convert short.txt --table --base-circle 15 --to-flat"),
              (CommandRun{1, "",
                          "lift-split: short.txt: No conversion: no line's contact lies on the "
                          "surface the lines give.\n"}));
    // A cos^2 lobe of 10 over +-60 cam degrees on a base circle of 15: the radius of curvature
    // 15 + 10 - 45 is -20 at the nose. Converted it is said to be undercut, and still converted.
    std::string lobe;
    // One row per degree over a full turn. With u = 1.5 t the cosine reaches 0 at 60 degrees,
    // where the lobe meets the base circle, and the condition on t keeps the next humps of cos^2
    // out of the rest of the turn.
    for (int t = -180; t < 180; ++t) {
        const double u = t * std::numbers::pi / 120;
        lobe += std::to_string(t) + " " +
                std::to_string(std::abs(t) < 60 ? 10 * std::cos(u) * std::cos(u) : 0.0) + "\n";
    }
    dir.write("cut.txt", lobe);
    const CommandRun cut =
        runCommand(dir, "-d . --convert cut.txt --table --base-circle 15 --to-roller 5");
    EXPECT_EQ(cut.status, 0);
    EXPECT_EQ(cut.err, "lift-split: cut.txt: the cam is undercut at 0: the converted lift is that "
                       "of the cam the follower can touch, not of the table.\n");
    EXPECT_EQ(rowsOf(cut.out).size(), 360u);
    // The disc is a circle of radius 20 all the way round, with no hollow or sharp nose, so its
    // conversion must not speak of undercut.
    EXPECT_EQ(runCommand(dir, "-d . --convert disc.csv --table --base-circle 15 --to-roller 5").err,
              "");
}

// A table against a table: the reference moved so that the peaks' angles meet.
TEST(LiftSplit, TablesComparedOnTheirAngles) {
    TempDir dir;
    dir.write("lobe.txt", "0 0\n1 1\n2 2\n3 1\n4 0\n");
    dir.write("ref.txt", "10 0\n12 2.5\n14 0\n");
    // The reference's peak at 12 is moved by -10 onto the source's at 2. Tables have no shift in
    // lines, so `shift` is null and `angle_shift` holds the move; the overlap counts the five
    // source rows that lie within the moved reference. The largest deviation is 2 - 2.5 at the
    // peak.
    const CommandRun run =
        runCommand(dir, "-d . --facts --json --table --heights 0.5 --reference ref.txt lobe.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    const nlohmann::json object = nlohmann::json::parse(run.out);
    EXPECT_EQ(object["reference"]["peak"]["position"], 2.0);
    const nlohmann::json& comparison = object["comparison"];
    EXPECT_EQ(comparison["shift"], nullptr);
    EXPECT_EQ(comparison["angle_shift"], -10.0);
    EXPECT_EQ(comparison["overlap"], 5);
    // The reference at the source's angles: 0, 1.25, 2.5, 1.25, 0.
    EXPECT_EQ(comparison["largest"], nlohmann::json::parse(R"({"value": -0.5, "at": 2.0})"));
    // With --align lines the angles stay as they are. 0 to 4 and 10 to 14 share nothing, so there
    // is nothing to compare and the file fails.
    const CommandRun apart =
        runCommand(dir, "-d . --facts --table --reference ref.txt --align lines lobe.txt");
    EXPECT_EQ(apart.status, 1);
    EXPECT_EQ(apart.out, "");
    EXPECT_EQ(apart.err, "lift-split: lobe.txt: no angle in common with ref.txt.\n");
}

// A cam card's conventions: a lobe table in inches and cam degrees, read as net valve lift
// through a 1.6 rocker less 0.0105 in of lash, reported in crank degrees at 0.050 in.
TEST(LiftSplit, FactsUnderACamCardsConventions) {
    TempDir dir;
    dir.write("lobe.txt", "0\n0.1\n0.2\n0.31\n0.2\n0.1\n0\n");
    const CommandRun run =
        runCommand(dir, "-d . --facts --step 2 --unit in --rocker 1.6 --lash 0.0105 --report "
                        "crank --heights 0.050in lobe.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    // The valve lifts: 0, 0.1495, 0.3095, 0.4855, ...; 0.05 is crossed a third of the first
    // step in (0.05 / 0.1495), each cam degree two crank degrees.
    const std::size_t flanks = run.out.find("  opening flank");
    ASSERT_NE(flanks, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(0, flanks),
              "lobe.txt: 7 lines, step 4 deg, start 0 deg, lift in in, valve lift = 1.6 x lobe "
              "lift - 0.0105 in, crank degrees (from cam)\n"
              "  peak: line 4 at 12, lift 0.4855000000\n"
              "  height 0.05: opens 1.33779, closes 22.6622, duration 21.3244, centre 12, "
              "offset 0\n");
    const CommandRun json = runCommand(
        dir, "-d . --facts --json --step 2 --unit mm --degrees crank --heights 0.050in lobe.txt");
    const nlohmann::json object = nlohmann::json::parse(json.out);
    EXPECT_EQ(object["lift"],
              nlohmann::json::parse(R"({"unit": "mm", "rocker": 1.0, "lash": 0.0, "seat": null})"));
    EXPECT_EQ(object["degrees"], nlohmann::json::parse(R"({"input": "crank", "report": "crank"})"));
    // The suffix belongs to the height and not to the file: 0.050 in is 1.27 in the file's
    // millimetres. The degrees are reported as they were given, since no --report asks for others.
    EXPECT_EQ(object["events"][0]["height"], 1.27);
    // A seat tolerance of its own is said, in the file's unit.
    const std::string seated = "-d . --facts --step 2 --unit mm --seat 0.0001in ";
    EXPECT_TRUE(runCommand(dir, seated + "lobe.txt")
                    .out.starts_with("lobe.txt: 7 lines, step 2 deg, start 0 deg, lift in mm, "
                                     "cam degrees, seat within 0.00254 mm\n"));
    EXPECT_EQ(
        nlohmann::json::parse(runCommand(dir, seated + "--json lobe.txt").out)["lift"]["seat"],
        0.00254);
    // The reference is read under the same conventions: the lobe against itself differs nowhere.
    const CommandRun itself =
        runCommand(dir, "-d . --facts --step 2 --rocker 1.6 --report crank --heights 0.05 "
                        "--reference lobe.txt lobe.txt");
    EXPECT_NE(itself.out.find("  difference at height 0.05: opens 0, closes 0, duration 0, "
                              "centre 0, offset 0\n"),
              std::string::npos)
        << itself.out;
}

namespace {

// A harmonic rise of 8 mm over `rise` degrees and its mirror fall, every 0.1 degree, written to
// ten decimals: s = 4 (1 - cos(pi t / rise)).
std::string harmonicLobeText(double rise) {
    std::string text;
    // The rise and the fall together are 2 x rise degrees, so 20 x rise intervals of a tenth, and
    // the loop writes one line more than that. For 90 degrees these are 1,801 lines with the peak
    // at index 900. The cosine turns back by itself after the rise, so the fall needs no branch.
    const auto lines = static_cast<int>(std::lround(20 * rise));
    for (int i = 0; i <= lines; ++i) {
        char number[40];
        const double lift = 4 * (1 - std::cos(std::numbers::pi * i * 0.1 / rise));
        // std::to_chars writes the same digits in any locale and adds no terminating zero, so the
        // string is built from the buffer's start and the end it returns.
        const auto end =
            std::to_chars(std::begin(number), std::end(number), lift, std::chars_format::fixed, 10);
        text += std::string(number, end.ptr) + "\n";
    }
    return text;
}

} // namespace

// On a 15 mm base circle the 90 degree lobe gives the closed forms: rho 7 at the nose, a face of
// 16 mm (the central differences give s' = 7.99998 on 0.1 degree steps), and with a 5 mm roller a
// pressure angle of 18.678 degrees and a pitch radius 28^2 / 44 at the nose; over 60 degrees on
// a 1 mm base circle the roller undercuts and passes 30 degrees.
TEST(LiftSplit, FollowerChecksAndTheOutline) {
    TempDir dir;
    dir.write("lobe.txt", harmonicLobeText(90));
    dir.write("sharp.txt", harmonicLobeText(60));
    // With the angle in radians the lobe is s = 4 (1 - cos 2t). A flat face sees the radius Rb + s
    // + s'', at the nose 15 + 8 - 16 = 7. The contact wanders by s', at most 8 to each side, so
    // the face must be 16 wide. The lobe already stands at zero on its first and last line, which
    // have no neighbour outside, so it has no seat velocity.
    const CommandRun flat = runCommand(dir, "-d . --facts --step 0.1 --base-circle 15 lobe.txt");
    EXPECT_EQ(flat.status, 0) << flat.err;
    EXPECT_NE(flat.out.find("  flank difference: 0 at 0 from the peak\n"
                            "  area: opening 360, closing 360, total 720, mean lift 4, fullness "
                            "0.5\n"
                            "  seat velocity: opening none, closing none, opening speed none, "
                            "closing speed none\n"
                            "  follower: flat-faced, base circle 15, face width 16\n"
                            "  opening flank follower: radius min 7 at 90, contact offset 7.99998 "
                            "at 45\n"
                            "  closing flank follower: radius min 7 at 90, contact offset -7.99998 "
                            "at 135\n"),
              std::string::npos)
        << flat.out;
    EXPECT_EQ(flat.out.find("warning"), std::string::npos);
    // Crank degrees: the same cam, its positions twice as far.
    const CommandRun crank =
        runCommand(dir, "-d . --facts --step 0.2 --degrees crank --base-circle 15 lobe.txt");
    EXPECT_NE(crank.out.find("  opening flank follower: radius min 7 at 180,"), std::string::npos)
        << crank.out;

    const CommandRun sharp =
        runCommand(dir, "-d . --facts --step 0.1 --base-circle 1 --roller 5 sharp.txt");
    EXPECT_NE(sharp.out.find("  follower: roller 5, base circle 1\n"), std::string::npos);
    EXPECT_TRUE(sharp.out.ends_with(
        "  warning: undercut: the pitch curve's radius falls to the roller's or less\n"
        "  warning: the pressure angle passes 30 degrees\n"))
        << sharp.out;

    const CommandRun json = runCommand(
        dir, "-d . --facts --json --step 0.1 --unit mm --base-circle 15 --roller 5mm lobe.txt");
    // facts_schema::problem returns an empty text for an object that fits the schema, so comparing
    // with "" prints the complaint when the test fails.
    const facts_schema::Json object = facts_schema::Json::parse(json.out);
    EXPECT_EQ(facts_schema::problem(object), "");
    const facts_schema::Json& follower = object["follower"];
    EXPECT_EQ(follower["type"], "roller");
    EXPECT_EQ(follower["roller_radius"], 5);
    // The face width belongs to the flat follower. For a roller it is null, while the two warnings
    // become plain true or false.
    EXPECT_EQ(follower["face_width"], nullptr);
    EXPECT_EQ(follower["undercut"], false);
    EXPECT_EQ(follower["pressure_over_30"], false);
    EXPECT_NEAR(follower["opening"]["pressure_angle"]["value"].get<double>(), 18.678, 1e-3);
    // The pitch curve at the nose has r = 15 + 5 + 8 = 28, r' = 0 and r'' = -16. Its radius of
    // curvature is r^2 / (r - r'') = 784 / 44 = 17.818, and the cam's own is smaller by the
    // roller's 5.
    EXPECT_NEAR(follower["closing"]["radius_min"]["value"].get<double>(), 28.0 * 28 / 44 - 5, 1e-3);
    EXPECT_EQ(follower["closing"]["radius_min"]["at"], 90);

    // The outline: a header, then a point per line but the two ends; the nose on the x axis at
    // Rb + 8.
    const CommandRun outline =
        runCommand(dir, "-d . --outline lobe.txt --step 0.1 --base-circle 15");
    EXPECT_EQ(outline.status, 0) << outline.err;
    EXPECT_TRUE(outline.out.starts_with("x,y\n")) << outline.out.substr(0, 40);
    // 1,801 lines less the two ends, which have no central difference, leave 1,799 points below
    // the header. The row at position 900 is therefore the point of index 900, the nose, at 15 + 8
    // = 23.
    EXPECT_EQ(std::count(outline.out.begin(), outline.out.end(), '\n'), 1 + 1799);
    std::istringstream rows(outline.out);
    std::string row;
    for (int line = 0; line <= 900; ++line) {
        std::getline(rows, row);
    }
    EXPECT_TRUE(row.starts_with("23,")) << row;
    const CommandRun refused = runCommand(dir, "--outline missing.txt --step 1 --base-circle 1");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_TRUE(refused.err.starts_with("lift-split: missing.txt: ")) << refused.err;
}

TEST(LiftSplit, LostOutputIsAFailureAndAClosedPipeEndsQuietly) {
    TempDir dir;
    dir.write("lobe.txt", kTriangle);
    // Splits the lobe first, so that `--join lobe` in the list below has halves to read.
    ASSERT_EQ(runCommand(dir, "-q -d . lobe.txt").status, 0);
    for (const char* arguments :
         {"-d . --facts lobe.txt", "-d . --facts --json lobe.txt",
          "-d . --outline lobe.txt --step 1 --base-circle 10", "--join lobe", "-d . lobe.txt"}) {
        SCOPED_TRACE(arguments);
        const std::string program = "'" LIFT_SPLIT_PATH "' " + std::string(arguments);
        // /dev/full takes no byte and answers each write with the error for a full device.
        // Standard output is often buffered, so the loss may come to light as late as the final
        // flush. The program has to notice it there too and must not end with 0.
        const std::string full =
            "cd '" + dir.path("") + "' && " + program + " >/dev/full 2>.err </dev/null";
        const int fullStatus = std::system(full.c_str());
        EXPECT_EQ(WIFEXITED(fullStatus) ? WEXITSTATUS(fullStatus) : -1, 1);
        EXPECT_EQ(dir.read(".err"),
                  "lift-split: cannot write to standard output: no space left on the device.\n");
        // A reader gone before the first write, with SIGPIPE ignored as some shells and servers
        // leave it: EPIPE, which ends nothing with a message.
        const std::string closed = "cd '" + dir.path("") + "' && { trap '' PIPE; sleep 0.3; " +
                                   program + " 2>.err </dev/null; echo $? >.status; } | true";
        // The reader is `true`, which leaves at once, and the sleep gives it time to be gone
        // before the first write. The pipeline's own status would be that of `true`, so the
        // program's status is saved in .status and read from there.
        std::system(closed.c_str());
        EXPECT_EQ(dir.read(".status"), "0\n");
        EXPECT_EQ(dir.read(".err"), "");
    }
}

// An outline needs a velocity on at least one line. Two lines have no central difference, and
// seven lines cannot hold a window of nine. Both end with status 1 and not with a header without
// points.
TEST(LiftSplit, AnOutlineWithoutAPointIsAFailure) {
    TempDir dir;
    dir.write("short.txt", "0\n1\n");
    EXPECT_EQ(runCommand(dir, "-d . --outline short.txt --step 1 --base-circle 10"),
              (CommandRun{1, "",
                          "lift-split: short.txt: No outline: too few lines for a velocity (or for "
                          "the smoothing window).\n"}));
    dir.write("seven.txt", "0\n1\n2\n3\n2\n1\n0\n");
    EXPECT_EQ(
        runCommand(dir, "-d . --outline seven.txt --step 1 --base-circle 10 --smooth 9").status, 1);
}

TEST(LiftSplit, FollowerChecksOfAProfileTooShortForThemAreUnknown) {
    TempDir dir;
    // Shorter than the smoothing window, and two lines, which have no velocity at all.
    dir.write("short.txt", "0\n1\n2\n1\n0\n");
    dir.write("two.txt", "0\n1\n");
    for (const char* arguments :
         {"--smooth 7 --base-circle 10 --roller 2 short.txt",
          "--smooth 7 --base-circle 10 short.txt", "--base-circle 10 --roller 2 two.txt",
          "--base-circle 10 two.txt"}) {
        SCOPED_TRACE(arguments);
        const CommandRun run =
            runCommand(dir, std::string("-d . --facts --json --step 1 ") + arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        const facts_schema::Json object = facts_schema::Json::parse(run.out);
        EXPECT_EQ(facts_schema::problem(object), "");
        // Null means not known, which differs from false: a cam that could not be checked must not
        // look like one that passed. The runs still end with 0, because the other facts of the
        // profile are valid.
        EXPECT_EQ(object["follower"]["undercut"], nullptr);
        EXPECT_EQ(object["follower"]["pressure_over_30"], nullptr);
        EXPECT_EQ(object["follower"]["face_width"], nullptr);
    }
}

// Runs `script` under bash in `dir`, lift-split at hand as "$LIFT"; its exit status.
int runBash(const TempDir& dir, const std::string& script) {
    // The script is set in single quotes, so it may hold double quotes but no single ones, and
    // $LIFT is expanded by bash and not by the outer shell. Bash is named because the scripts
    // redirect descriptors above 9, which a plain sh need not accept. Unlike runCommand, this
    // leaves .out and .err in the folder for the caller to read.
    const std::string command = "cd '" + dir.path("") +
                                "' && LIFT='" LIFT_SPLIT_PATH "' bash -c '" + script +
                                "' >.out 2>.err </dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LiftSplit, ABatchReplacesEveryPairWithinALowOpenFileLimit) {
    TempDir dir;
    std::string files;
    for (int k = 0; k < 1000; ++k) {
        const std::string name = "p" + std::to_string(k) + ".txt";
        dir.write(name, kTriangle);
        files += " " + name;
    }
    // Soft and hard limit alike, so that none can be raised; the last with most handles taken
    // before the program starts.
    for (const char* limit :
         {"ulimit -n 256", "ulimit -n 64",
          "ulimit -n 64; for fd in $(seq 3 40); do eval \"exec $fd</dev/null\"; done"}) {
        // Under the hardest limit, 64 descriptors less 0 to 2 and 3 to 40 leave 23 for a batch of
        // 1,000 pairs. A batch that kept handles until its common flush without counting them
        // would run out long before the end. Two jobs share the same 23.
        for (const char* jobs : {"-j 1", "-j 2"}) {
            SCOPED_TRACE(std::string(limit) + " " + jobs);
            // The first run creates the halves, the second replaces them.
            for (int run = 0; run < 2; ++run) {
                EXPECT_EQ(
                    runBash(dir, std::string(limit) + "; exec \"$LIFT\" -q -d . " + jobs + files),
                    0);
                EXPECT_EQ(dir.read(".err"), "");
            }
            EXPECT_EQ(
                dir.read("p0.CLS"),
                "4.0000000000\r\n3.0000000000\r\n2.0000000000\r\n1.0000000000\r\n0.0000000000\r\n");
            EXPECT_EQ(dir.read("p999.OPN"),
                      "4.0000000000\r\n3.0000000000\r\n2.0000000000\r\n1.0000000000\r\n");
        }
    }
    // The profiles, their halves and the last run's output and messages; nothing left behind.
    EXPECT_EQ(dir.names().size(), 3002u);
}

TEST(LiftSplit, NoHandleLeftIsSaidSo) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers' runtime opens descriptors of its own to check memory, and takes a refusal
    // for a fault of the program.
    GTEST_SKIP() << "not under the sanitizers";
#endif
    TempDir dir;
    dir.write("p.txt", kTriangle);
    // Creates the pair, so that the next run has to replace it, which costs more handles than
    // creating it.
    ASSERT_EQ(runCommand(dir, "-q -d . p.txt").status, 0);
    // Every descriptor but three taken: the program (and a sanitizer's runtime) starts and reads
    // the profile, and then cannot hold both halves it replaces, two handles each.
    const int status = runBash(dir, "ulimit -n 64; for fd in $(seq 3 60); do eval \"exec "
                                    "$fd</dev/null\"; done; \"$LIFT\" -d . p.txt");
    EXPECT_EQ(status, 1);
    const std::string err = dir.read(".err");
    // Which request for a handle is the first to be refused is not fixed, so the pattern accepts
    // opening the profile or creating either half. The message must name the cause and the file,
    // and nothing else may be printed.
    EXPECT_TRUE(std::regex_match(
        err,
        std::regex(
            R"(lift-split: p\.txt: Too many open files to (open p\.txt|create p\.(OPN|CLS))\.\n)")))
        << err;
}

TEST(LiftSplit, TableAnglesThatMeetOnceConvertedAreRefusedWithTheirLines) {
    TempDir dir;
    // Increasing as read; halved, the two smallest meet; doubled, the two largest pass the range
    // of double.
    dir.write("tiny.tsv", "0\t0\n4.9406564584124654e-324\t1\n1\t0\n");
    dir.write("huge.tsv", "# cam degrees\n1e308\t0\n1.7e308\t1\n1.75e308\t0\n");
    const std::string halved = "lift-split: tiny.tsv: line 2: the angle 5e-324 is not greater than "
                               "the angle 0 on line 1 once crank degrees are turned into cam "
                               "degrees.\n";
    // The same refusal must come from each path that needs cam degrees: the report, the follower's
    // checks, the outline, the loads and a reference. In the reference's case tiny.tsv is named
    // although huge.tsv is the source.
    const struct {
        const char* arguments;
        std::string err;
    } cases[] = {
        {"--facts --degrees crank --report cam tiny.tsv", halved},
        {"--facts --degrees crank --base-circle 5 tiny.tsv", halved},
        {"--outline tiny.tsv --degrees crank --base-circle 5", halved},
        {"--facts --degrees crank --unit mm --mass 0.1 --preload 300 --spring-rate 30 tiny.tsv",
         halved},
        {"--facts --degrees crank --unit mm --mass 0.1 --preload 300 --spring-rate 30 "
         "--reference tiny.tsv --rpm 6000 huge.tsv",
         halved},
        {"--facts --report crank huge.tsv",
         "lift-split: huge.tsv: line 3: the angle 1.7e+308 is not greater than the angle 1e+308 "
         "on line 2 once cam degrees are turned into crank degrees.\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runCommand(dir, std::string("-d . --table ") + c.arguments),
                  (CommandRun{1, "", c.err}))
            << c.arguments;
    }
    // Reported in the degrees they were read in, nothing is converted.
    EXPECT_EQ(runCommand(dir, "-d . --table --facts --degrees crank tiny.tsv").status, 0);
}

TEST(LiftSplit, AWindowCrowdedBesideALongStepSaysWhyItHasNoDerivatives) {
    TempDir dir;
    // Five rows and a window of five leave one fit, on the third row. Four of its angles lie
    // within about 0.0000015 degrees of each other, while the first is 16 degrees away.
    dir.write("crowd.tsv", "1036.08\t0.6549\n1052.346459335668\t0.7142\n1052.346459486065\t0.8074\n"
                           "1052.3464598779774\t0.7449\n1052.3464607731446\t0.3261\n");
    const CommandRun text = runCommand(dir, "-d . --table --facts --smooth 5 crowd.tsv");
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("  opening flank: velocity none, acceleration max none, min none, "
                            "jerk none\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("  smoothing: the window's angles crowd too close to fit on 1 row, at "
                            "1052.35: the derivatives of its flank are none\n"),
              std::string::npos)
        << text.out;
    // The reason given must be the crowded window, not a value out of range.
    EXPECT_EQ(text.out.find("overflow"), std::string::npos) << text.out;
    const CommandRun json =
        runCommand(dir, "-d . --table --facts --json --smooth 5 --base-circle 20 crowd.tsv");
    const facts_schema::Json object = facts_schema::Json::parse(json.out);
    EXPECT_EQ(facts_schema::problem(object), "");
    EXPECT_EQ(object["opening"]["velocity"], nullptr);
    // Nor do the follower's checks know that line: unknown, not passed.
    EXPECT_EQ(object["follower"]["opening"]["radius_min"], nullptr);
    EXPECT_EQ(object["follower"]["undercut"], nullptr);
}

namespace {

// A lobe max(0, 0.300 (1 - |k| / lines)) in inches, a line per 0.2 cam degree from k = -(lines
// + 100) to lines + 100, written to ten decimals: `lines` 336 reaches the seat 67.2 degrees from
// the peak, 345 at 69.
std::string triangleLobeText(int lines) {
    std::string text;
    // A hundred lines of base circle on each side give the lobe a seat to leave and to return to.
    // Scaled by the step of 0.2 used below, the flank of 336 lines is 67.2 cam degrees long.
    for (int k = -lines - 100; k <= lines + 100; ++k) {
        char number[40];
        const double lift = std::max(0.0, 0.3 * (1 - std::abs(k) / static_cast<double>(lines)));
        const auto end =
            std::to_chars(std::begin(number), std::end(number), lift, std::chars_format::fixed, 10);
        text += std::string(number, end.ptr) + "\n";
    }
    return text;
}

// The same lobe as a table of crank degrees, a row per 0.4 around `centre`, each angle written
// within 0 to 720: a lobe across the cycle's end falls back once.
std::string triangleTableText(int lines, int centre) {
    std::string text = "crank lift\n";
    for (int k = -lines - 100; k <= lines + 100; ++k) {
        // The angle is counted in whole tenths, so a long table gathers no rounding. The remainder
        // is taken twice because in C++ it keeps the sign: for a centre of 116 and k = -436 the
        // sum is 1160 - 1744 = -584, and adding 7200 gives 6616, which is written as 661.6.
        const int tenths = ((centre * 10 + 4 * k) % 7200 + 7200) % 7200;
        char number[40];
        const double lift = std::max(0.0, 0.3 * (1 - std::abs(k) / static_cast<double>(lines)));
        const auto end =
            std::to_chars(std::begin(number), std::end(number), lift, std::chars_format::fixed, 10);
        text += std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " +
                std::string(number, end.ptr) + "\n";
    }
    return text;
}

// The value of a card's figure at `pointer`, or NaN where it is not a number.
double figureAt(const nlohmann::json& object, const std::string& pointer) {
    // A pointer that leads nowhere makes `at` throw, which ends the test. A null figure becomes
    // NaN, and NaN fails any EXPECT_NEAR, so a figure that is none cannot pass for a number.
    const nlohmann::json& value = object.at(nlohmann::json::json_pointer(pointer));
    return value.is_number() ? value.get<double>() : std::nan("");
}

} // namespace

// The lobes of a card ground on ICL 106 and LSA 110, read as the facts read them: the card as a
// designer reads it, and as JSON whose figures are the closed forms' within the ten decimals.
TEST(LiftSplit, TheCamCardOfTwoLobes) {
    TempDir dir;
    dir.write("in.txt", triangleLobeText(336));
    dir.write("ex.txt", triangleLobeText(345));
    const std::string lobes = "-d . --card --intake in.txt --exhaust ex.txt --step 0.2 --unit in "
                              "--heights 0.050in --icl 106 --lsa 110";
    const CommandRun text = runCommand(dir, lobes);
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, "");
    // At the seat the intake reaches 67.2 cam or 134.4 crank degrees to each side of its centre:
    // it opens 134.4 - 106 = 28.4 before TDC and closes 106 + 134.4 - 180 = 60.4 after BDC. ECL is
    // 2 x 110 - 106 = 114, and the advance is 110 - 106 = 4. The overlap is IVO plus EVC, 28.4 +
    // 24 = 52.4. At TDC the intake is 53 cam degrees before its centre, so its lift is 0.3 x 14.2
    // / 67.2.
    EXPECT_EQ(text.out,
              "camshaft: intake in.txt, exhaust ex.txt, crank degrees (from cam), lift in in\n"
              "  centred at 0.05, ICL 106, ECL 114, LSA 110, advance 4\n"
              "  height  IVO BTDC  IVC ABDC  EVO BBDC  EVC ATDC  intake  exhaust  overlap\n"
              "  seat        28.4      60.4        72        24   268.8      276     52.4\n"
              "  0.05           6        38        49         1     224      230        7\n"
              "  peaks: intake 106, exhaust 114\n"
              "  lift at TDC: intake 0.0633929, exhaust 0.0521739\n"
              "  intake area: opening 20.16, closing 20.16, total 40.32, mean lift 0.15, "
              "fullness 0.5\n"
              "  exhaust area: opening 20.7, closing 20.7, total 41.4, mean lift 0.15, "
              "fullness 0.5\n");

    const CommandRun json = runCommand(dir, lobes + " --json");
    EXPECT_EQ(json.status, 0) << json.err;
    const nlohmann::json object = nlohmann::json::parse(json.out);
    EXPECT_TRUE(object["check"].is_null());
    const nlohmann::json& card = object["card"];
    EXPECT_EQ(card["intake"], "in.txt");
    EXPECT_EQ(card["events"][0]["height"], "seat");
    EXPECT_EQ(card["events"][1]["height"], 0.05);
    const std::pair<const char*, double> figures[] = {
        {"/centre_height", 0.05},
        {"/icl", 106},
        {"/ecl", 114},
        {"/lsa", 110},
        {"/advance", 4},
        {"/intake_peak", 106},
        {"/exhaust_peak", 114},
        {"/lift_at_tdc/intake", 0.3 * 14.2 / 67.2},
        {"/lift_at_tdc/exhaust", 0.3 * 12 / 69},
        {"/events/0/ivo", 28.4},
        {"/events/0/ivc", 60.4},
        {"/events/0/evo", 72},
        {"/events/0/evc", 24},
        {"/events/0/overlap", 52.4},
        {"/events/1/ivo", 6},
        {"/events/1/ivc", 38},
        {"/events/1/evo", 49},
        {"/events/1/evc", 1},
        {"/events/1/intake_duration", 224},
        {"/events/1/exhaust_duration", 230},
        {"/events/1/overlap", 7},
        {"/area/intake/total", 40.32},
        {"/area/intake/fullness", 0.5},
        {"/area/exhaust/mean_lift", 0.15},
    };
    for (const auto& [pointer, expected] : figures) {
        EXPECT_NEAR(figureAt(card, pointer), expected, 1e-8) << pointer;
    }
    // Both lobes taken again on half the step: straight flanks stay as they are, and so does
    // the card.
    EXPECT_EQ(runCommand(dir, lobes + " --resample 0.1 --interpolate linear"), text);
    // The intake's lash, 0.020 in, moves its seat to 0.020 of lobe lift, 62.72 degrees from the
    // peak; its centre at 0.050 stays on the peak.
    const CommandRun lashed = runCommand(dir, lobes + " --json --lash 0.020in/0");
    ASSERT_EQ(lashed.status, 0) << lashed.err;
    const nlohmann::json seated = nlohmann::json::parse(lashed.out)["card"];
    // The slash parts the intake's lash from the exhaust's. The intake's seat moves in to 67.2 x
    // (1 - 0.02 / 0.3) = 62.72 cam degrees from the peak, so IVO falls from 28.4 to 19.44 and IVC
    // from 60.4 to 51.44. The exhaust has a lash of 0 and keeps its 72.
    EXPECT_NEAR(figureAt(seated, "/events/0/ivo"), 2 * 62.72 - 106, 1e-8);
    EXPECT_NEAR(figureAt(seated, "/events/0/ivc"), 106 + 2 * 62.72 - 180, 1e-8);
    EXPECT_NEAR(figureAt(seated, "/events/0/evo"), 72, 1e-8);
    EXPECT_NEAR(figureAt(seated, "/icl"), 106, 1e-8);

    // Crank-degree tables on one axis whose overlap TDC is 10, both across the cycle's end: the
    // intake centred at 116 starts at 661.6, the exhaust centred at 616 (114 before the next
    // TDC) ends at 34.4.
    dir.write("in.tab", triangleTableText(336, 116));
    dir.write("ex.tab", triangleTableText(345, 616));
    // --period 720 lets the angles fall back once, at the cycle's end. Tables whose angles do not
    // increase are refused otherwise.
    const CommandRun crank = runCommand(dir, "-d . --card --intake in.tab --exhaust ex.tab "
                                             "--table --period 720 --degrees crank --heights 0.05 "
                                             "--tdc 10 --json");
    ASSERT_EQ(crank.status, 0) << crank.err;
    const nlohmann::json axis = nlohmann::json::parse(crank.out)["card"];
    for (const auto& [pointer, expected] :
         {std::pair{"/icl", 106.0}, std::pair{"/ecl", 114.0}, std::pair{"/events/1/ivo", 6.0},
          std::pair{"/events/1/ivc", 38.0}, std::pair{"/events/1/evo", 49.0},
          std::pair{"/events/1/evc", 1.0}, std::pair{"/area/intake/total", 40.32}}) {
        EXPECT_NEAR(figureAt(axis, pointer), expected, 1e-8) << pointer;
    }
}

// A typed card checked against itself and against the lobes, the exit status telling whether
// every figure is within the tolerance; a line that is not an item is named.
TEST(LiftSplit, ATypedCardChecked) {
    TempDir dir;
    dir.write("in.txt", triangleLobeText(336));
    dir.write("ex.txt", triangleLobeText(345));
    dir.write("good.card", "# as ground\nheight 0.050in\nintake 6 38\nexhaust 49 1\n"
                           "duration 224 230\nicl 106\nlsa 110\noverlap 7\n");
    dir.write("off.card", "intake 6 38\nexhaust 51 1\nduration 224 230\n");
    dir.write("bad.card", "intake 6 38\nexhaust 49 1\nlobe 280\n");
    const std::string lobes =
        "-d . --card --intake in.txt --exhaust ex.txt --step 0.2 --unit in --heights 0.050in ";
    const CommandRun good = runCommand(dir, lobes + "--check-card good.card --json");
    EXPECT_EQ(good.status, 0) << good.err;
    const nlohmann::json check = nlohmann::json::parse(good.out)["check"];
    EXPECT_EQ(check["height"], 0.05);
    EXPECT_EQ(check["tolerance"], 0.5);
    // The card states no ECL, so there are nine items: two durations, ICL, LSA and the overlap
    // come first, and the four events measured on the lobes follow. That puts `ivo` at index 5. No
    // phasing is given on the command line; the card's own centrelines place the lobes.
    ASSERT_EQ(check["items"].size(), 9u);
    EXPECT_EQ(check["items"][5]["name"], "ivo");
    EXPECT_EQ(check["items"][5]["card"], 6.0);
    for (const nlohmann::json& item : check["items"]) {
        EXPECT_EQ(item["within"], true) << item.dump();
    }

    // The card's own arithmetic alone: 51 + 180 + 1 is not 230.
    const CommandRun alone = runCommand(dir, "--check-card off.card");
    // Without lobes the events can only be held against the printed durations: 6 + 180 + 38 = 224
    // agrees, 51 + 180 + 1 = 232 does not. One figure that is off makes the status 1, and standard
    // error stays empty, because the check itself worked.
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(alone.err, "");
    EXPECT_EQ(alone.out, "check of off.card at height 0.1, tolerance 0.5 deg\n"
                         "  intake_duration: card 224, ours 224, difference 0, within\n"
                         "  exhaust_duration: card 230, ours 232, difference 2, OFF\n"
                         "  1 figure off by more than the tolerance\n");
    // Phased by its own centrelines (ICL 106, ECL 115), the lobes' exhaust opens 1 degree
    // earlier than the card says and closes 1 later; within a tolerance of 1.
    const CommandRun phased = runCommand(dir, lobes + "--check-card off.card --tolerance 1");
    // The card's exhaust events give an ECL of (51 + 180 - 1) / 2 = 115. The lobe reaches 115
    // crank degrees to each side of that, so it opens at 50 and closes at 0. Both differ from the
    // card by exactly the tolerance of 1 and count as within. The status is still 1, because the
    // printed exhaust duration is off by 2.
    EXPECT_EQ(phased.status, 1);
    EXPECT_NE(phased.out.find("  evo: card 51, ours 50, difference -1, within\n"
                              "  evc: card 1, ours 0, difference -1, within\n"),
              std::string::npos)
        << phased.out;

    const CommandRun bad = runCommand(dir, "--check-card bad.card");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "lift-split: bad.card: line 3: 'lobe' is not an item: height, intake, "
                       "exhaust, duration, icl, ecl, lsa or overlap.\n");
}

// A lobe that does not fall below the centre height after its peak cannot be phased.
TEST(LiftSplit, ALobeThatCannotBePhasedIsNamed) {
    TempDir dir;
    dir.write("in.txt", triangleLobeText(336));
    // A profile that stops at its peak and has no closing flank. The intake is whole, so the
    // message has to name this file.
    dir.write("half.txt", "0\n0.1\n0.2\n0.3\n");
    const CommandRun run = runCommand(dir, "-d . --card --intake in.txt --exhaust half.txt "
                                           "--step 0.2 --heights 0.05 --tdc 0");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "lift-split: half.txt: the valve lift does not fall below the centre "
                       "height 0.05 after its peak, so the lobe cannot be phased.\n");
}

namespace {

// A harmonic lobe 10 mm high over +-60 cam degrees, s = 5 (1 + cos 3t), a line per 0.1 degree,
// written to ten decimals in `scale` units per millimetre.
std::string noseLobeText(double scale) {
    std::string text;
    // 1,201 lines, from -60 to 60 degrees. At both ends 3t is 180 degrees and the lift is 0, at
    // the middle it is 10 times `scale`; 1 / 25.4 gives the same lobe in inches.
    for (int k = -600; k <= 600; ++k) {
        char number[40];
        const double lift = 5 * (1 + std::cos(3 * k * 0.1 * std::numbers::pi / 180)) * scale;
        const auto end =
            std::to_chars(std::begin(number), std::end(number), lift, std::chars_format::fixed, 10);
        text += std::string(number, end.ptr) + "\n";
    }
    return text;
}

} // namespace

// The harmonic lobe with 0.1 kg, 300 N and 30 N/mm separates at (60 / pi) sqrt(600 / 0.0045) =
// 6,973.8 rpm at the nose; at 6,000 rpm its margin there is 600 / (0.1 x 0.045 x (100 pi)^2) =
// 1.351; at 1 rpm a flat-faced contact of 7 mm (base circle 42), 15 mm wide, carries the spring's
// 600 N at 458.1 MPa. In inches the suffixes give the same train, the customary units beside.
TEST(LiftSplit, TheValveTrainsLoads) {
    TempDir dir;
    dir.write("lobe.txt", noseLobeText(1));
    dir.write("inch.txt", noseLobeText(1 / 25.4));
    const std::string train = "-d . --facts --json --step 0.1 --start -60 --mass 0.1 --preload 300 "
                              "--spring-rate 30 ";
    const CommandRun fast = runCommand(dir, train + "--unit mm --rpm 6000 lobe.txt");
    ASSERT_EQ(fast.status, 0) << fast.err;
    const facts_schema::Json object = facts_schema::Json::parse(fast.out);
    EXPECT_EQ(facts_schema::problem(object), "");
    const facts_schema::Json& loads = object["loads"];
    EXPECT_EQ(loads["mass"], 0.1);
    EXPECT_EQ(loads["preload"], 300.0);
    EXPECT_EQ(loads["spring_rate"], 30.0);
    EXPECT_EQ(loads["rpm"], 6000.0);
    // At the nose the spring presses with 300 + 30 x 10 = 600 N, and the lift's second derivative
    // there is 5 x 9 = 45 mm per radian squared. The root gives the cam's speed in radians per
    // second. The crank turns twice as fast, so the factor to its rpm is 60 / pi and not 60 / (2
    // pi).
    const double separation = 60 / std::numbers::pi * std::sqrt(600 / 0.0045);
    EXPECT_NEAR(loads["separation_rpm"]["value"].get<double>(), separation, separation * 1e-5);
    // The speed needed to separate hardly changes close to the nose, so rounding in the lifts can
    // move the smallest value by a line or two.
    EXPECT_NEAR(loads["separation_rpm"]["at"].get<double>(), 0, 0.25);
    const double margin = 600 / (0.1 * 0.045 * std::pow(100 * std::numbers::pi, 2));
    EXPECT_NEAR(loads["margin"]["value"].get<double>(), margin, margin * 1e-5);
    EXPECT_TRUE(loads["stress_max"].is_null());
    // An empty list says that the speed was given and neither flank leaves the cam. Without a
    // speed the field is null, as the last case of the loop below expects.
    EXPECT_EQ(loads["leaves_cam"], facts_schema::Json::array());
    // At 8,000 rpm the margin is 0.76 at the nose and beside it: the valve leaves the cam across
    // it, on both flanks; without a speed, no flank is known.
    for (const auto& [speed, flanks] :
         {std::pair{"--rpm 8000 ", facts_schema::Json::array({"opening", "closing"})},
          std::pair{"", facts_schema::Json()}}) {
        const CommandRun run = runCommand(dir, train + speed + "--unit mm lobe.txt");
        ASSERT_EQ(run.status, 0) << run.err;
        const facts_schema::Json found = facts_schema::Json::parse(run.out);
        EXPECT_EQ(facts_schema::problem(found), "") << speed;
        EXPECT_EQ(found["loads"]["leaves_cam"], flanks) << speed;
    }
    // A reference 0.9 times as high, 9 mm at its nose: 570 N over 0.1 x 0.0405.
    dir.write("ref.txt", noseLobeText(0.9));
    const CommandRun compared =
        runCommand(dir, train + "--unit mm --rpm 6000 --reference ref.txt lobe.txt");
    ASSERT_EQ(compared.status, 0) << compared.err;
    const facts_schema::Json both = facts_schema::Json::parse(compared.out);
    EXPECT_EQ(facts_schema::problem(both, true), "");
    const double theirs = 60 / std::numbers::pi * std::sqrt(570 / (0.1 * 0.0405));
    EXPECT_NEAR(both["reference"]["loads"]["separation_rpm"]["value"].get<double>(), theirs,
                theirs * 1e-5);
    EXPECT_NEAR(both["comparison"]["differences"]["loads"]["separation_rpm"].get<double>(),
                separation - theirs, separation * 2e-5);

    const CommandRun contact =
        runCommand(dir, train + "--unit mm --rpm 1 --base-circle 42 --contact-width 15 lobe.txt");
    ASSERT_EQ(contact.status, 0) << contact.err;
    // At 1 rpm the inertia is next to nothing and the spring's force alone presses. The radius at
    // the nose is 42 + 10 - 45 = 7 mm.
    const double stress = nlohmann::json::parse(contact.out)["loads"]["stress_max"]["value"];
    EXPECT_NEAR(stress, 458.1, 0.05);

    const CommandRun inches = runCommand(
        dir, "-d . --facts --step 0.1 --start -60 --unit in --mass 100g --preload 67.4427lbf "
             "--spring-rate 171.3044lbf/in --rpm 8000 inch.txt");
    ASSERT_EQ(inches.status, 0) << inches.err;
    EXPECT_NE(inches.out.find("  valve train: mass 0.1 kg, preload 300 N (67.4427 lbf), spring "
                              "rate 30 N/mm, speed 8000 rpm (a rigid-train minimum)\n"),
              std::string::npos)
        << inches.out;
    EXPECT_NE(inches.out.find(" N (-42."), std::string::npos) << inches.out; // lbf beside N
    // The margin falls with the square of the speed: 1.351 x (6000 / 8000)^2 = 0.76. On the
    // opening flank it is smallest at the nose itself, on the closing flank one line after it.
    EXPECT_NE(inches.out.find("  warning: the valve leaves the cam on the opening flank at 0 "
                              "(spring margin 0.759904 at 8000 rpm)\n  warning: the valve leaves "
                              "the cam on the closing flank at 0.1 (spring margin 0.759"),
              std::string::npos)
        << inches.out;
}

// The valve leaves its seat on line 1 and meets it on line 5 of 0 0 1 3 1 0 0, 0.5 mm per cam
// degree each way (the central differences beside); at 6,000 rpm that is 0.5 x 180 / pi mm per
// cam radian at 100 pi rad/s, 9 m/s. In crank degrees, 0.25 per degree at twice the angle.
TEST(LiftSplit, TheValvesSeatVelocity) {
    TempDir dir;
    dir.write("seat.txt", "0\n0\n1\n3\n1\n0\n0\n");
    const std::string train = "-d . --facts --step 1 --unit mm --mass 0.1 --preload 300 "
                              "--spring-rate 30 --rpm 6000 ";
    const CommandRun text = runCommand(dir, train + "seat.txt");
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("\n  seat velocity: opening 0.5 at 1, closing -0.5 at 5, opening speed "
                            "9 m/s, closing speed -9 m/s\n"),
              std::string::npos)
        << text.out;
    // The crank report halves the velocity per degree and doubles the angles, but the speed in m/s
    // is that of the valve and must stay at 9. The closing seat is on index 5 and the opening one
    // on index 1, which explains the factor of 5.
    for (const auto& [report, velocity, at] :
         {std::tuple{"", 0.5, 1.0}, std::tuple{"--report crank ", 0.25, 2.0}}) {
        SCOPED_TRACE(report);
        const CommandRun json = runCommand(dir, train + report + "--json seat.txt");
        ASSERT_EQ(json.status, 0) << json.err;
        const facts_schema::Json object = facts_schema::Json::parse(json.out);
        EXPECT_EQ(facts_schema::problem(object), "");
        const facts_schema::Json& seat = object["seat_velocity"];
        EXPECT_EQ(seat["opening"]["value"], velocity);
        EXPECT_EQ(seat["opening"]["at"], at);
        EXPECT_EQ(seat["closing"]["value"], -velocity);
        EXPECT_EQ(seat["closing"]["at"], 5 * at);
        EXPECT_NEAR(seat["opening_mps"].get<double>(), 9, 1e-12);
        EXPECT_NEAR(seat["closing_mps"].get<double>(), -9, 1e-12);
    }
    // Without a speed, no m/s; a seat on the first line has no velocity there.
    const facts_schema::Json still = facts_schema::Json::parse(
        runCommand(dir, "-d . --facts --json --step 1 seat.txt").out)["seat_velocity"];
    EXPECT_TRUE(still["opening_mps"].is_null() && still["closing_mps"].is_null());
    // Here the lift leaves zero on the first line and returns to it on the last. Neither has a
    // neighbour on both sides, so there is no central difference to give.
    dir.write("edge.txt", "0\n1\n3\n1\n0\n");
    const facts_schema::Json edge = facts_schema::Json::parse(
        runCommand(dir, "-d . --facts --json --step 1 edge.txt").out)["seat_velocity"];
    EXPECT_TRUE(edge["opening"].is_null() && edge["closing"].is_null());
}

// A lobe designed from its events: its table read back as a table gives its figures within the
// step's sampling error, its limits' values the facts' of the same table.
TEST(LiftSplit, ADesignedLobesTableHasItsFigures) {
    TempDir dir;
    const std::string lobe = "--design --lift 0.300 --unit in --ramp cosine --ramp-height 0.008 "
                             "--ramp-angle 22 --law 4-5-6-7 --open-angle 70 --close-angle 82 "
                             "--base-circle 0.7 --roller 0.3 --min-radius 0.2 --separation-rpm "
                             "6000 --mass 0.1 --preload 300 --spring-rate 30 --max-acceleration "
                             "0.001 --heights 0.050 ";
    const CommandRun table = runCommand(dir, lobe + "--step 0.05 >lobe.csv; cat lobe.csv");
    ASSERT_EQ(table.status, 0) << table.err;
    // The options in their order, the step with them.
    EXPECT_EQ(table.out.substr(0, table.out.find('\n')),
              "# lift-split --design --lift 0.300 --step 0.05 --unit in --law 4-5-6-7 --ramp "
              "cosine --ramp-height 0.008 --ramp-angle 22 --open-angle 70 --close-angle 82 "
              "--max-acceleration 0.001 --min-radius 0.2 --base-circle 0.7 --roller 0.3 "
              "--separation-rpm 6000 --mass 0.1 --preload 300 --spring-rate 30 --heights 0.050");
    // The same design again, as figures. Both runs use the same step, so the figures describe the
    // very lobe in lobe.csv, which the facts then read back without knowing the design.
    const CommandRun figures = runCommand(dir, lobe + "--step 0.05 --json");
    ASSERT_EQ(figures.status, 0) << figures.err;
    const nlohmann::json design = nlohmann::json::parse(figures.out)["design"];
    const CommandRun facts = runCommand(
        dir, "--table --facts --json --unit in --heights 0.050 --base-circle 0.7 --roller 0.3 "
             "--mass 0.1 --preload 300 --spring-rate 30 lobe.csv");
    ASSERT_EQ(facts.status, 0) << facts.err;
    const nlohmann::json read = nlohmann::json::parse(facts.out);
    EXPECT_EQ(read["peak"]["lift"], 0.3);
    const auto near = [](const nlohmann::json& a, const nlohmann::json& b, double tolerance) {
        return std::fabs(a.get<double>() - b.get<double>()) <= tolerance;
    };
    // The entry at index 1 is the one for the height of 0.050 given with --heights.
    const nlohmann::json& event = design["events"][1];
    // The facts report in the table's cam degrees, the design in crank degrees.
    EXPECT_NEAR(2 * read["events"][0]["duration"].get<double>(), event["duration"].get<double>(),
                1e-3);
    for (const char* flank : {"opening", "closing"}) {
        EXPECT_TRUE(
            near(read[flank]["velocity"]["value"], design[flank]["velocity_max"]["value"], 1e-7))
            << flank;
        EXPECT_TRUE(near(read[flank]["acceleration_min"]["value"],
                         design[flank]["acceleration_min"]["value"], 1e-6))
            << flank;
    }
    EXPECT_TRUE(near(read["area"]["total"], design["area"]["total"], 1e-6));
    // Each limit's value is the facts' of the table.
    std::map<std::string, double> limits;
    for (const nlohmann::json& limit : design["limits"]) {
        EXPECT_EQ(limit["within"], true) << limit;
        // Three limits on two flanks make six entries, keyed by name and flank, such as "radius
        // closing". Two entries with the same key would fall together and fail the count below.
        limits[limit["name"].get<std::string>() + " " + limit["flank"].get<std::string>()] =
            limit["value"].get<double>();
    }
    ASSERT_EQ(limits.size(), 6u);
    for (const char* flank : {"opening", "closing"}) {
        const std::string name(flank);
        // The limit on acceleration covers both signs, so it is held against the larger magnitude
        // of the facts' greatest and smallest value.
        const double acceleration =
            std::max(std::fabs(read[flank]["acceleration_max"]["value"].get<double>()),
                     std::fabs(read[flank]["acceleration_min"]["value"].get<double>()));
        EXPECT_NEAR(limits["acceleration " + name], acceleration, 1e-6) << flank;
        EXPECT_NEAR(limits["radius " + name],
                    read["follower"][flank]["radius_min"]["value"].get<double>(), 1e-4)
            << flank;
    }
    const double separation = read["loads"]["separation_rpm"]["value"];
    // The facts give one separation speed for the whole lobe, the design one for each flank. The
    // flank that separates first decides, so the smaller of the two is compared.
    EXPECT_NEAR(std::min(limits["separation_rpm opening"], limits["separation_rpm closing"]),
                separation, separation * 1e-4);
}

TEST(LiftSplit, DesignUsageErrors) {
    TempDir dir;
    const std::string s1 = "--design --lift 0.3 --unit in --step 1 ";
    // A message is compared as the beginning of standard error. Where it is left empty, the case
    // asks just for status 2 and an empty standard output. The heights of duration and ramp are
    // tested at the lift itself, 0.3, so being equal is already refused.
    const struct {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"--design --step 1 --angle 80", "lift-split: a design needs its lift: --lift\n"},
        {"--design --lift 0.3 --angle 80", "lift-split: a design needs the table's step: --step\n"},
        {s1 + "--duration 224 --at 0.3", "lift-split: the duration's height 0.3 is at or above "
                                         "the lift 0.3.\n"},
        {s1 + "--angle 80 --ramp velocity --ramp-height 0.3 --ramp-angle 20",
         "lift-split: the ramp's height 0.3 is not below the lift 0.3.\n"},
        {s1 + "--angle 80 --law cycloidal --ramp cosine --ramp-height 0.01 --ramp-angle 20",
         "lift-split: a ramp goes with the 3-4-5 and 4-5-6-7 laws, not with the opening flank's "
         "cycloidal.\n"},
        {s1 + "--angle 80 --duration 224 --at 0.05",
         "lift-split: the angles are given one way: --angle, --open-angle with --close-angle, or "
         "--duration with --at\n"},
        {s1 + "--min-radius 1 --base-circle 0.7",
         "lift-split: no opening flank within a turn meets the limits: the smallest radius of "
         "curvature is at best 0.7, the limit 1; a base circle of 0.7 is too small for that "
         "radius at any length.\n"},
        {s1 + "--angle 80 --law constant-acceleration --positive-fraction 1.5",
         "lift-split: --positive-fraction takes a number between 0 and 1, written with a full "
         "stop\n"},
        {s1 + "--angle 80 --lift-column 2", ""},
        {"--design --lift 0.3 --step 1 --angle 80 a.txt", ""},
    };
    for (const auto& c : cases) {
        const CommandRun run = runCommand(dir, c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
        if (!c.message.empty()) {
            EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << c.arguments;
        }
    }
}

// Four linear-flank lobes a valve, cylinder 4's intake 0.5 cam degrees late.
std::string camshaftTable() {
    std::string text = "deg,1I,1E,3I,3E,4I,4E,2I,2E\n";
    // The centres follow the header, intake and exhaust in turn, in the firing order 1-3-4-2. The
    // intakes lie 90 cam degrees apart, 53, 143, 233 and 323, but for the late 233.5. Each exhaust
    // is 110 before its intake round the turn: 53 + 360 - 303 = 110, the LSA of the tests.
    const double centres[] = {53, 303, 143, 33, 233.5, 123, 323, 213};
    // 720 rows of half a degree are one turn of the cam, without repeating the first row at 360.
    for (int k = 0; k < 720; ++k) {
        const double phi = 0.5 * k;
        text += std::to_string(phi);
        for (int lobe = 0; lobe < 8; ++lobe) {
            // The distance round the turn and not along the table. At 359.5 the lobe centred on 33
            // is 33.5 degrees away and not 326.5, so a lobe across the table's end is whole.
            const double distance = std::fabs(std::remainder(phi - centres[lobe], 360.0));
            const double lift =
                lobe % 2 == 0 ? 0.3 * (1 - distance / 67.2) : 0.31 * (1 - distance / 68.4);
            text += "," + std::to_string(std::max(0.0, lift));
        }
        text += "\n";
    }
    return text;
}

TEST(LiftSplit, AMeasuredCamshaftsSheet) {
    TempDir dir;
    dir.write("cam.csv", camshaftTable());
    const std::string sheet = "--camshaft cam.csv --firing 1-3-4-2 --icl 106 --lsa 110 ";
    const CommandRun json = runCommand(dir, sheet + "--unit in --heights 0.050 --json");
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json object = nlohmann::json::parse(json.out)["camshaft"];
    EXPECT_EQ(object["firing"], "1-3-4-2");
    EXPECT_EQ(object["lobes"].size(), 8u);
    // The figures come from the single displaced centre. 0.5 cam degrees are 1 crank degree, and
    // the mean over four intakes is 0.5 / 4 = 0.125. Cylinder 4 is third in the firing order,
    // hence the index 2 below: its LSA is 233.5 - 123 = 110.5 and its ICL is 106 + 1 = 107.
    const nlohmann::json& late = object["lobes"][4];
    EXPECT_EQ(late["name"], "4I");
    EXPECT_EQ(late["cylinder"], 4);
    EXPECT_EQ(late["valve"], "intake");
    EXPECT_NEAR(late["error"].get<double>(), 0.5, 1e-6);
    EXPECT_NEAR(late["error_crank"].get<double>(), 1, 1e-6);
    EXPECT_EQ(late["events"][0]["height"], "seat");
    EXPECT_NEAR(late["events"][1]["duration"].get<double>(), 224, 1e-4);
    EXPECT_EQ(object["intake"]["worst"]["name"], "4I");
    EXPECT_NEAR(object["intake"]["error_mean"].get<double>(), 0.125, 1e-6);
    EXPECT_EQ(object["intake"]["duration_spread"][0]["height"], "seat");
    EXPECT_NEAR(object["cylinders"][2]["lsa"].get<double>(), 110.5, 1e-6);
    EXPECT_NEAR(object["cylinders"][2]["icl"].get<double>(), 107, 1e-6);

    const CommandRun text = runCommand(dir, sheet + "--heights 0.05");
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("  4I     233.5      233    0.5      1  0.3000000000"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("  cylinder 4: LSA 110.5, ICL 107\n"), std::string::npos) << text.out;

    // Status 1 marks a file that cannot be read or measured, status 2 a command line that does not
    // fit, and a firing order that disagrees with the table's lobes counts as the latter. Messages
    // are compared as beginnings, which leaves the rest of the text after `missing.csv: ` open.
    const struct {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {sheet + "--heights 0.35", 1,
         "lift-split: cam.csv: lobe 1I: the valve lift never reaches the centre height 0.35, so "
         "the lobe cannot be centred.\n"},
        {"--camshaft cam.csv --firing 1-3-3-2 --icl 106 --lsa 110", 2,
         "lift-split: --firing takes every cylinder from 1 once, such as 1-3-4-2\n"},
        {"--camshaft cam.csv --icl 106 --lsa 110", 2,
         "lift-split: --camshaft needs --firing, --icl and --lsa\n"},
        {"--camshaft cam.csv --firing 1-3-4-2-5 --icl 106 --lsa 110", 2,
         "lift-split: cylinder 5 of the firing order 1-3-4-2-5 has no lobe in the table\n"},
        {"--camshaft cam.csv --firing 1-3-2 --icl 106 --lsa 110", 2,
         "lift-split: the lobe 4I is of cylinder 4, which the firing order 1-3-2 does not name\n"},
        {"--camshaft missing.csv --firing 1-3-4-2 --icl 106 --lsa 110", 1,
         "lift-split: missing.csv: "},
        {"--icl 106 cam.csv", 2, "lift-split: --icl requires --card or --camshaft\n"},
        {sheet + "--step 1", 2, ""},
    };
    for (const auto& c : cases) {
        const CommandRun run = runCommand(dir, c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
        EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << c.arguments;
    }
}

// The train as a spring and a mass: the issue's lobe, undamped, bounces after closing from about
// 5,400 rpm; the spring's surge; the cam made for a speed; the options that go together.
TEST(LiftSplit, TheValveTrainsDynamics) {
    TempDir dir;
    const CommandRun design =
        runCommand(dir, "--design --lift 7.62 --unit mm --angle 80 --step 0.1");
    ASSERT_EQ(design.status, 0) << design.err;
    // The designed table is the input of the runs that follow, so this test also needs --design to
    // work.
    dir.write("lobe.csv", design.out);
    const std::string train = "-d . --table --unit mm --mass 0.1 --preload 300 --spring-rate 30 "
                              "--stiffness 2000 ";
    const CommandRun json = runCommand(
        dir, train + "--facts --json --damping 0 --rpm 5500 --wire 4 --coil 24 --coils 6 "
                     "--shear-modulus 81.5 lobe.csv");
    ASSERT_EQ(json.status, 0) << json.err;
    const facts_schema::Json facts = facts_schema::Json::parse(json.out);
    EXPECT_EQ(facts_schema::problem(facts), "");
    const facts_schema::Json& dynamics = facts["dynamics"];
    EXPECT_EQ(dynamics["stiffness"], 2000.0);
    EXPECT_EQ(dynamics["damping"], 0.0);
    // The mass moves on the train and the valve spring together, 2000 + 30 N/mm or 2.03e6 N/m.
    // With 0.1 kg that gives 717.08 Hz, the value the readable block prints further down.
    EXPECT_NEAR(dynamics["natural_frequency"].get<double>(),
                std::sqrt(2.03e6 / 0.1) / (2 * std::numbers::pi), 1e-9);
    // 5,500 rpm is just above the speed of about 5,400 at which contact is lost, so the smallest
    // contact force is already negative, and in the same place. The rigid train would separate
    // only at 9,099 rpm, as the text run shows.
    EXPECT_LT(dynamics["contact_force_min"]["value"].get<double>(), 0);
    EXPECT_EQ(dynamics["contact_force_min"]["where"], "after closing");
    EXPECT_NEAR(dynamics["float_rpm"]["value"].get<double>(), 5400, 50);
    EXPECT_EQ(dynamics["float_rpm"]["where"], "after closing");
    const facts_schema::Json& surge = facts["surge"];
    EXPECT_NEAR(surge["frequency"].get<double>(), 419.6965, 5e-5);
    // The rate is worked out from the wire and not taken from --spring-rate: 81,500 x 4^4 / (8 x
    // 24^3 x 6) = 31.4429 N/mm.
    EXPECT_NEAR(surge["rate"].get<double>(), 31.4429, 5e-5);
    EXPECT_EQ(surge["harmonics"][8]["order"], 9);
    // The ninth harmonic of the cam meets the spring's frequency when the cam turns at 419.6965 /
    // 9 per second. The crank turns twice as fast, so that is 120 x 419.6965 / 9 = 5595.95 rpm.
    // The list starts at order 1, so order 9 is at index 8.
    EXPECT_NEAR(surge["harmonics"][8]["rpm"].get<double>(), 5595.95, 5e-3);

    // No --damping is given here, so the 0.05 in the printed line is the program's default.
    const CommandRun text = runCommand(dir, train + "--facts --rpm 6000 lobe.csv");
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("  valve dynamics: stiffness 2000 N/mm, damping 0.05, natural "
                            "frequency 717.081 Hz (one mass on the train and the spring)\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find(", rigid separation speed 9099.08 rpm\n"), std::string::npos)
        << text.out;

    // The cam for a speed is printed as a table and not as facts, so the test looks at its header
    // and at a length that fits a lobe sampled at a tenth of a degree.
    const CommandRun cam = runCommand(dir, train + "--polydyne 6000 lobe.csv");
    ASSERT_EQ(cam.status, 0) << cam.err;
    EXPECT_EQ(cam.out.substr(0, cam.out.find('\n')), "angle,lift");
    EXPECT_GT(std::count(cam.out.begin(), cam.out.end(), '\n'), 1500);

    const struct {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"-d . --table --facts --unit mm --damping 0.1 lobe.csv",
         "lift-split: --damping requires --stiffness\n"},
        {"-d . --table --facts --unit mm --stiffness 2000 lobe.csv",
         "lift-split: --stiffness requires --mass, --preload and --spring-rate\n"},
        {train + "--facts --damping 1 lobe.csv",
         "lift-split: --damping takes a number of 0 or more, below 1, written with a full stop\n"},
        {"-d . --table --facts --unit mm --wire 4 lobe.csv",
         "lift-split: --wire, --coil and --coils go together\n"},
        {"-d . --table --unit mm --mass 0.1 --preload 300 --spring-rate 30 --polydyne 6000 "
         "lobe.csv",
         "lift-split: --polydyne needs the train: --mass, --preload, --spring-rate and "
         "--stiffness\n"},
        {"-d . --table --unit mm --stiffness 2000 lobe.csv",
         "lift-split: --stiffness requires --facts\n"},
    };
    for (const auto& c : cases) {
        // Each case breaks one rule about options that need one another. Standard error is
        // compared from its beginning, up to the length of the expected message.
        const CommandRun run = runCommand(dir, c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << c.arguments;
    }
}
