/*
 * Turns the command's words into one job (a batch run, a join, a design or a camshaft sheet), or
 * prints help, version or a usage error and gives an exit status. defineOptions binds each option
 * to a field of Arguments, where numbers and lengths stay text, and tells CLI11 which options need
 * or exclude each other. After parsing, checkOptions picks the mode, and the check functions turn
 * the text into typed options, each returning a message for the first problem it meets. Their
 * order matters: the unit comes before lengths, and the table and facts before whatever needs
 * angles.
 */
#include "CommandLine.h"

#include "OutputNames.h"
#include "analysis/FollowerConversion.h"
#include "analysis/LiftUnits.h"
#include "analysis/ProfileFacts.h"
#include "analysis/ValveLoads.h"
#include "platform/Platform.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <thread>
#include <tuple>

namespace {

// The upper end of what --jobs accepts: 1024 passes, 1025 is a usage error.
constexpr unsigned kMostJobs = 1024;

// How the command is called, one line per task.
constexpr const char* kUsage =
    "Usage: lift-split [OPTIONS] FILE...\n"
    "   or: lift-split [-d SEP] --join NAME\n"
    "   or: lift-split [OPTIONS] --outline FILE --base-circle RB\n"
    "   or: lift-split [OPTIONS] --convert FILE --base-circle RB TARGET\n"
    "   or: lift-split [OPTIONS] --card --intake I --exhaust E PHASING [--check-card CARD]\n"
    "   or: lift-split [OPTIONS] --check-card CARD\n"
    "   or: lift-split --design --lift L --step STEP [FLANKS] ANGLES|LIMITS [--json|--figures]\n"
    "   or: lift-split [OPTIONS] --camshaft TABLE --firing ORDER --icl A --lsa B\n";

// A usage error: what is wrong and what to do, on one line, and where to read more.
ParsedCommandLine usageError(std::ostream& err, const std::string& message) {
    // The result's members go by position: batch options, join, exit status, design, camshaft.
    // With the four jobs empty, the status is all the caller can act on, so a member added to
    // ParsedCommandLine has to be added to the returns written this way too.
    err << "lift-split: " << message << "\n"
        << "Run with --help for more.\n";
    return {std::nullopt, std::nullopt, kUsageError, std::nullopt, std::nullopt};
}

// The help's groups, by task, in the order they are shown.
constexpr std::array<const char*, 11> kHelpGroups{
    "Splitting",   "Reading", "Facts",    "Conventions", "Follower",
    "Valve train", "Card",    "Camshaft", "Design",      "Tables for other tools",
    "Output"};

// The help by task: the description, the ways to call the command, then each group's options,
// one line each with its value's name; which options go together the usage errors say.
class TaskHelp : public CLI::Formatter {
public:
    TaskHelp() { column_width(kNameColumns); }

    std::string make_help(const CLI::App* app, std::string /*name*/,
                          CLI::AppFormatMode /*mode*/) const override {
        // The text is put together from the groups instead of CLI11's own layout, so an option
        // shows up only if its group is one of kHelpGroups; a misspelt group in groupByTask would
        // hide it without an error. Inside a group the options keep the order in which they were
        // defined on the app, whatever order groupByTask lists them in.
        std::string text = app->get_description() + "\n\n" + kUsage;
        for (const char* group : kHelpGroups) {
            const std::vector<const CLI::Option*> options = app->get_options(
                [group](const CLI::Option* option) { return option->get_group() == group; });
            text += make_group(group, false, options);
        }
        return text + "\n" + app->get_footer() + "\n";
    }

    std::string make_option_opts(const CLI::Option* option) const override {
        // CLI11 appends a check's description to the type name after a colon, so "peaks|lines:..."
        // is cut to "peaks|lines". With no colon, find gives npos and substr keeps the whole name.
        // A type name must therefore hold no colon of its own, or its end is lost from the help. A
        // flag has type size 0 and shows no value.
        const std::string type = option->get_type_name();
        const std::string shown = type.substr(0, type.find(':')); // without the checks' words
        return shown.empty() || option->get_type_size() == 0 ? std::string() : " " + shown;
    }

private:
    static constexpr std::size_t kNameColumns = 30;
};

// The facts options as written, checked once parsing is done.
struct FactsArguments {
    bool wanted = false;
    // An empty optional means the option was not given, which the checks must tell apart from a
    // bad value. The text is kept because a length can carry a unit suffix, and whether that is
    // allowed depends on --unit, which may come later on the command line.
    std::optional<std::string> step;
    std::optional<std::string> start;
    std::optional<std::string> heights;
    std::optional<std::string> smoothing;
    bool json = false;
    std::optional<std::string> reference;
    // Holds a usable word even when --align is absent, so checkFacts can compare it without asking
    // whether it was given.
    std::string alignment = "peaks";
    std::optional<std::string> unit;
    std::optional<std::string> rocker;
    std::optional<std::string> lash;
    std::optional<std::string> seat;
    std::optional<std::string> degrees;
    std::optional<std::string> report;
    std::optional<std::string> baseCircle;
    std::optional<std::string> roller;
    std::optional<std::string> outline; // the file whose cam outline to print
    std::optional<std::string> convert; // the file to convert to another follower
    bool toFlat = false;
    // Unlike the other radii, 0 is allowed here and means a knife edge, so an empty optional, not
    // 0, stands for "not given".
    std::optional<std::string> toRoller;
    std::optional<std::string> wheel;
    std::optional<std::string> mass;
    std::optional<std::string> preload;
    std::optional<std::string> springRate;
    std::optional<std::string> rpm;
    std::optional<std::string> contactWidth;
    std::optional<std::string> modulus;
    std::optional<std::string> poisson;
    std::optional<std::string> stiffness;
    std::optional<std::string> damping;
    std::optional<std::string> maxRpm;
    std::optional<std::string> wire;
    std::optional<std::string> coil;
    std::optional<std::string> coils;
    std::optional<std::string> shearModulus;
    std::optional<std::string> density;
    // Empty means --polydyne was not given; otherwise CLI11 has made sure of exactly two words,
    // which lets checkReading take front() and back() without testing the size.
    std::vector<std::string> polydyne; // N and FILE
    bool dxf = false;
    bool dxfR12 = false;
};

// An option that takes one word, kept as written.
struct WordOption {
    const char* name;
    // Points at a field that CLI11 fills while parsing, so the struct that owns the field must
    // stay where it is until parsing is over.
    std::optional<std::string>* value;
    const char* type;
    const char* help;
};

// Adds each of `options` to `app`.
void addWordOptions(CLI::App& app, std::initializer_list<WordOption> options) {
    for (const WordOption& option : options) {
        // The option is bound to the optional itself, which stays empty when the option is absent.
        // The type is only the value's name in the help and checks nothing, so "cam|crank" here
        // does not stop another word; the check functions do that.
        app.add_option(option.name, *option.value, option.help)->type_name(option.type);
    }
}

// Adds the options that say how the facts read the lifts and angles, and the follower's.
void addConventionOptions(CLI::App& app, FactsArguments& facts) {
    addWordOptions(app,
                   {
                       {"--unit", &facts.unit, "mm|in|m",
                        "The lifts' unit, declared: mm, in or m; lengths may then say theirs"},
                       {"--rocker", &facts.rocker, "R",
                        "The rocker ratio (default 1); A/B: the card's intake and exhaust"},
                       {"--lash", &facts.lash, "L",
                        "The lash at the valve (default 0): valve lift max(0, R x lift - L)"},
                       {"--seat", &facts.seat, "H",
                        "The valve is seated within H of 0 (default 1e-9 of its largest lift)"},
                       {"--degrees", &facts.degrees, "cam|crank",
                        "What the angles measure: cam (default) or crank degrees"},
                       {"--report", &facts.report, "cam|crank",
                        "The degrees the facts report in (default: as --degrees)"},
                       {"--base-circle", &facts.baseCircle, "RB",
                        "Check the follower on a cam of base circle radius RB"},
                       {"--roller", &facts.roller, "RR",
                        "The follower is a roller of radius RR (default: flat-faced)"},
                   });
    // Looking an option up by name fails for one that is not defined yet, so this line has to
    // follow the list above. Thanks to it checkFollower can return early when there is no base
    // circle without losing sight of a roller.
    app.get_option("--roller")->needs("--base-circle");
    addWordOptions(
        app,
        {
            {"--mass", &facts.mass, "M", "The moving mass at the valve: kg, or with g, kg, lb"},
            {"--preload", &facts.preload, "F", "The spring's installed load: N, or with N, lbf"},
            {"--spring-rate", &facts.springRate, "K",
             "The spring's rate: N/mm, or with N/mm, lbf/in"},
            {"--rpm", &facts.rpm, "N",
             "The engine speed, for the margin, the forces and the stress"},
            {"--contact-width", &facts.contactWidth, "W",
             "The contact's width, for the Hertz stress"},
            {"--modulus", &facts.modulus, "E",
             "The cam's and follower's elastic modulus: GPa (default 210)"},
            {"--poisson", &facts.poisson, "NU",
             "The cam's and follower's Poisson's ratio (default 0.3)"},
            {"--stiffness", &facts.stiffness, "K",
             "The train's stiffness, cam to valve: N/mm, or with N/mm, lbf/in"},
            {"--damping", &facts.damping, "Z", "The train's damping ratio (default 0.05)"},
            {"--max-rpm", &facts.maxRpm, "N",
             "The float speed's scan ends at N (default twice the separation speed)"},
            {"--wire", &facts.wire, "D", "The spring's wire diameter, for its surge"},
            {"--coil", &facts.coil, "D", "The spring's mean coil diameter"},
            {"--coils", &facts.coils, "N", "The spring's active coils"},
            {"--shear-modulus", &facts.shearModulus, "G",
             "The spring wire's shear modulus: GPa (default 79.3)"},
            {"--density", &facts.density, "RHO", "The spring wire's density: kg/m3 (default 7850)"},
        });
}

// Adds --facts and the options that go with it; returns --facts.
CLI::Option* addFactsOptions(CLI::App& app, FactsArguments& facts) {
    // The flag is returned so that defineOptions can set its exclusions. The options below are
    // mostly not tied to it, because outlines, conversions, cards and designs read some of them
    // too; checkReading sorts out which mode accepts which.
    CLI::Option* wanted = app.add_flag("--facts", facts.wanted,
                                       "Print each file's events, flank extremes and lift area");
    CLI::Option* step =
        app.add_option("--step", facts.step, "Degrees per line: positions become angles")
            ->type_name("DEG");
    // Without --step there are no angles for a start to shift, so CLI11 refuses --start alone and
    // no check function has to.
    app.add_option("--start", facts.start, "The first line's angle (default 0)")
        ->type_name("DEG")
        ->needs(step);
    app.add_option("--heights", facts.heights,
                   "Checking heights, each greater than 0 (default 0.1,1)")
        ->type_name("H[,H...]")
        ->default_str(profile::heightsText(profile::FactsOptions{}.heights));
    app.add_option("--smooth", facts.smoothing,
                   "Derivatives from a cubic fitted to W lines (odd, " +
                       profile::smoothingLimits() + ")")
        ->type_name("W");
    app.add_flag("--json", facts.json, "Print JSON Lines: one object per file, or the card's");
    // The needs form a chain: --align needs --reference, which needs --facts. A word for --align
    // is thus refused outside a comparison, while its default "peaks" does not count as given and
    // triggers nothing.
    CLI::Option* reference =
        app.add_option("--reference", facts.reference, "Compare each file with the profile REF")
            ->type_name("REF")
            ->needs(wanted);
    app.add_option("--align", facts.alignment,
                   "Pair lines with REF peak with peak (default) or line with line")
        ->type_name("peaks|lines")
        ->default_str("peaks")
        ->check(CLI::IsMember({"peaks", "lines"}))
        ->needs(reference);
    addConventionOptions(app, facts);
    return wanted;
}

// The card options as written, checked once parsing is done.
struct CardArguments {
    bool wanted = false;
    std::optional<std::string> intake;
    std::optional<std::string> exhaust;
    std::optional<std::string> icl;
    std::optional<std::string> lsa;
    std::optional<std::string> ecl;
    std::optional<std::string> tdc;
    std::optional<std::string> centreHeight;
    std::optional<std::string> checkCard;
    std::optional<std::string> tolerance;
};

// Adds --card, --check-card and the options that go with them; returns --card and --check-card.
std::pair<CLI::Option*, CLI::Option*> addCardOptions(CLI::App& app, CardArguments& card) {
    CLI::Option* wanted = app.add_flag("--card", card.wanted,
                                       "Print the cam card of the lobes --intake and --exhaust");
    addWordOptions(
        app,
        {
            {"--intake", &card.intake, "FILE", "The intake lobe, read as --facts reads a file"},
            {"--exhaust", &card.exhaust, "FILE", "The exhaust lobe, read as --facts reads a file"},
            {"--icl", &card.icl, "DEG", "The intake centreline, crank degrees after TDC"},
            {"--lsa", &card.lsa, "DEG", "The lobe separation angle, crank degrees (with --icl)"},
            {"--ecl", &card.ecl, "DEG",
             "The exhaust centreline, crank degrees before TDC (with --icl)"},
            {"--tdc", &card.tdc, "DEG", "Both lobes on one axis, on which DEG is the overlap TDC"},
            {"--centre-height", &card.centreHeight, "H",
             "The height whose crossings centre each lobe (default: the first)"},
        });
    // The phasing and the centre height serve --camshaft too, which checks them itself.
    for (const char* name : {"--intake", "--exhaust", "--ecl"}) {
        // Only options that no other mode reads are tied to --card here. --icl, --lsa, --tdc and
        // --centre-height also serve --camshaft, so checkOptions refuses them by hand once both
        // modes are ruled out.
        app.get_option(name)->needs(wanted);
    }
    CLI::Option* check =
        app.add_option("--check-card", card.checkCard,
                       "Check a typed card against itself, and with --card the lobes")
            ->type_name("CARD");
    app.add_option("--tolerance", card.tolerance,
                   "How far a checked figure may be off, crank degrees (default 0.5)")
        ->type_name("DEG")
        ->needs(check);
    // Both are returned because either one alone starts card mode, and defineOptions gives both
    // the same exclusions.
    return {wanted, check};
}

// The design's own options as written; the lengths, the step and the train are the facts'.
struct DesignArguments {
    bool wanted = false;
    // CLI11 writes the design's own options straight into these texts. The fields shared with the
    // facts, such as the step and the unit, stay empty until checkDesign copies them in, so the
    // texts are not ready for designPlan before that.
    profile::DesignTexts texts;
    bool figures = false;
};

// Adds --design and the options only it takes; returns --design.
CLI::Option* addDesignOptions(CLI::App& app, DesignArguments& design) {
    CLI::Option* wanted = app.add_flag("--design", design.wanted,
                                       "Print the table of a lobe made from its events, as CSV");
    profile::DesignTexts& texts = design.texts;
    addWordOptions(
        app, {
                 {"--lift", &texts.lift, "L", "The lobe's lift"},
                 {"--law", &texts.law, "LAW",
                  "Flank law: 3-4-5 (default), 4-5-6-7, cycloidal, constant-acceleration"},
                 {"--open-law", &texts.openLaw, "LAW", "The opening flank's law"},
                 {"--close-law", &texts.closeLaw, "LAW", "The closing flank's law"},
                 {"--positive-fraction", &texts.positiveFraction, "F",
                  "Constant acceleration: its positive part of the flank (default 0.25)"},
                 {"--ramp", &texts.ramp, "velocity|cosine", "A clearance ramp on both flanks"},
                 {"--ramp-height", &texts.rampHeight, "H", "The ramp's height"},
                 {"--ramp-angle", &texts.rampAngle, "DEG", "The ramp's angle, cam degrees"},
                 {"--angle", &texts.angle, "DEG", "Both main flanks' angle, cam degrees"},
                 {"--open-angle", &texts.openAngle, "DEG", "The opening main flank's angle"},
                 {"--close-angle", &texts.closeAngle, "DEG", "The closing main flank's angle"},
                 {"--duration", &texts.duration, "DEG",
                  "The flanks' angles found for this duration at --at, crank degrees"},
                 {"--at", &texts.at, "H", "The height of --duration"},
                 {"--asymmetry", &texts.asymmetry, "R",
                  "With --duration: closing over opening flank angle (default 1)"},
                 {"--max-acceleration", &texts.maxAcceleration, "A",
                  "Limit: the valve's acceleration, lift per cam degree squared"},
                 {"--min-radius", &texts.minRadius, "R",
                  "Limit: the follower's smallest radius of curvature on the cam"},
                 {"--separation-rpm", &texts.separationRpm, "N",
                  "Limit: the rigid valve train's separation speed, rpm"},
             });
    app.add_flag("--full-turn", texts.fullTurn, "The table over a turn, -180 to 180 - STEP");
    app.add_flag("--figures", design.figures, "Print the design's figures as text, not the table");
    // Each name must already be defined above, since get_option throws for an unknown one. An
    // option that only the design reads belongs in this list too: without the tie it would be
    // accepted in another mode and then ignored.
    for (const char* name :
         {"--lift", "--law", "--open-law", "--close-law", "--positive-fraction", "--ramp",
          "--ramp-height", "--ramp-angle", "--angle", "--open-angle", "--close-angle", "--duration",
          "--at", "--asymmetry", "--max-acceleration", "--min-radius", "--separation-rpm",
          "--full-turn", "--figures"}) {
        app.get_option(name)->needs(wanted);
    }
    return wanted;
}

// The measured camshaft's own options as written; the phasing, heights and conventions are the
// card's.
struct CamshaftArguments {
    // Doubles as the mode's switch: --camshaft takes the table as its value, so a file here means
    // the mode was chosen, and checkCamshaft may read it without a test.
    std::optional<std::string> file;
    std::optional<std::string> lobes;
    std::optional<std::string> firing;
    bool reverse = false;
    std::optional<std::string> baseMargin;
};

// Adds --camshaft and the options only it takes; returns --camshaft.
CLI::Option* addCamshaftOptions(CLI::App& app, CamshaftArguments& camshaft) {
    CLI::Option* wanted =
        app.add_option("--camshaft", camshaft.file,
                       "Print the measuring sheet of every lobe of the table TABLE")
            ->type_name("TABLE");
    addWordOptions(app, {
                            {"--lobes", &camshaft.lobes, "1I,1E,...",
                             "The lobe columns' names, for a table without a header"},
                            {"--firing", &camshaft.firing, "1-3-4-2", "The firing order"},
                            {"--base-margin", &camshaft.baseMargin, "DEG",
                             "A base arc's distance from its lobe's lowest event (default 20)"},
                        });
    app.add_flag("--reverse", camshaft.reverse,
                 "The table was measured the other way: the lobes pass in falling angle");
    // The same tie as for the design's options: given without --camshaft, these end in a usage
    // error instead of being dropped in silence.
    for (const char* name : {"--lobes", "--firing", "--base-margin", "--reverse"}) {
        app.get_option(name)->needs(wanted);
    }
    return wanted;
}

// The table options as written, checked once parsing is done.
struct TableArguments {
    // Not the only sign of a table: checkTable also takes a chosen angle or lift column as a wish
    // for one, so test options.table after checkTable, not this flag.
    bool wanted = false;
    std::optional<std::string> angleColumn;
    std::optional<std::string> liftColumn;
    std::optional<std::string> period;
    std::optional<std::string> resample;
    std::optional<std::string> interpolate;
};

// Adds --table and the options that choose its columns and period.
void addTableOptions(CLI::App& app, TableArguments& table) {
    app.add_flag("--table", table.wanted, "Read each file as a table: an angle and a lift column");
    app.add_option("--angle-column", table.angleColumn,
                   "The table's angle column, by number from 1 or by name (default 1)")
        ->type_name("C");
    app.add_option("--lift-column", table.liftColumn,
                   "The table's lift column, by number from 1 or by name (default 2)")
        ->type_name("C");
    app.add_option("--period", table.period,
                   "The cycle of a table whose angles fall back once, at its end")
        ->type_name("DEG");
    app.add_option("--resample", table.resample,
                   "Take each profile again at even steps of STEP degrees first")
        ->type_name("STEP");
    // The words allowed here must be ones interpolationNamed knows, because checkResample takes
    // its result without testing it. A word added only to this list would get through parsing and
    // then read an empty optional.
    app.add_option("--interpolate", table.interpolate,
                   "How --resample interpolates: pchip (default), linear or spline")
        ->type_name("pchip|linear|spline")
        ->check(CLI::IsMember({"pchip", "linear", "spline"}));
}

// A column as written: a number from 1, else a header's name; none for 0 or an empty word.
std::optional<profile::TableColumn> parseColumn(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    // One character that is not a digit makes the whole word a name: "Lift", "2a" and "-1" are
    // names, "3" is column 3. A header made of digits alone can therefore not be chosen by name.
    // Column number 0 in the result says that the name decides.
    if (text.find_first_not_of("0123456789") != std::string::npos) {
        return profile::TableColumn{0, text};
    }
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // A number too large for size_t comes back as an error from from_chars and is refused like 0.
    // The end position needs no test, since the word is known to be all digits by now.
    if (error != std::errc() || number == 0) {
        return std::nullopt;
    }
    return profile::TableColumn{number, {}};
}

// The table options of `table` put into `options`, or what is wrong with them.
std::optional<std::string> checkTable(const TableArguments& table, const FactsArguments& facts,
                                      batch::BatchOptions& options) {
    const bool wanted = table.wanted || table.angleColumn || table.liftColumn;
    // Without a table only a lone --period is an error. Otherwise options.table stays empty, and
    // the later checks take that to mean that angles can come only from --step.
    if (!wanted) {
        return table.period ? std::optional<std::string>("--period needs --table") : std::nullopt;
    }
    if (facts.step || facts.start) {
        return "--step and --start do not go with a table, whose angles are its own";
    }
    profile::TableOptions chosen;
    // The tuples hold pointers, so *text asks whether the option was given, **text is its word,
    // and *column is written in `chosen`. A column that was not given keeps the default
    // TableOptions has for it.
    for (const auto& [text, column, name] :
         {std::tuple{&table.angleColumn, &chosen.angle, "--angle-column"},
          std::tuple{&table.liftColumn, &chosen.lift, "--lift-column"}}) {
        if (*text) {
            std::optional<profile::TableColumn> parsed = parseColumn(**text);
            if (!parsed) {
                return std::string(name) + " takes a column number from 1 or a header's name";
            }
            *column = std::move(*parsed);
        }
    }
    if (table.period) {
        chosen.period = profile::parseFactNumber(*table.period, true);
        if (!chosen.period) {
            return "--period takes a number greater than 0, written with a full stop";
        }
    }
    // Stored only after every part has passed, so a failed check leaves no half-filled table
    // behind. checkReading, checkResample and checkCard look at this field to learn whether the
    // lines have angles.
    options.table = std::move(chosen);
    return std::nullopt;
}

// What the command says of a wrong facts option.
std::string factsFieldProblem(profile::FactsField field) {
    switch (field) {
    case profile::FactsField::Step:
        return "--step takes a number greater than 0, written with a full stop";
    case profile::FactsField::Start:
        return "--start takes a number, written with a full stop";
    case profile::FactsField::Smoothing:
        return "--smooth takes an odd number of lines from " + profile::smoothingLimits();
    // Heights shares the closing return with None: listing both keeps the switch complete, and the
    // return after it gives the function a value on every path.
    case profile::FactsField::Heights:
    case profile::FactsField::None:
        break;
    }
    return "--heights takes numbers greater than 0, separated by commas, a unit suffix only with "
           "--unit";
}

// The view points into the string that was passed in, so that string must outlive the parser call
// it goes to. The callers pass fields or named locals; a temporary would leave the view dangling
// if the result were stored.
std::optional<std::string_view> given(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

// The command line as written, every word in UTF-8, before it is checked.
struct Arguments {
    std::vector<std::string> files;
    std::optional<std::string> join;
    std::optional<std::string> outputDir;
    std::string decimalSeparator; // as written, or the user's in UTF-8
    // Needed because decimalSeparator is filled with the user's own before parsing, so its content
    // cannot tell whether -d was written. checkOptions uses this to give --join a full stop unless
    // the user chose otherwise.
    bool decimalSeparatorGiven = false;
    bool check = false;
    bool quiet = false;
    unsigned jobs = 1;
    FactsArguments facts;
    TableArguments table;
    CardArguments card;
    DesignArguments design;
    CamshaftArguments camshaft;
};

// Puts every option in its help group (kHelpGroups), the help and the version last.
void groupByTask(CLI::App& app) {
    // The table assigns groups by option name after all options exist: get_option throws for an
    // unknown name, so a typo stops every run, not just --help. An option missing from the table
    // keeps CLI11's own default group, which is not in kHelpGroups, and so disappears from the
    // help though it still works. Add each new option here.
    const std::vector<std::pair<const char*, std::vector<const char*>>> groups{
        {"Splitting", {"FILE", "--output-dir", "--check", "--quiet", "--jobs", "--join"}},
        {"Reading",
         {"--decimal-separator", "--table", "--angle-column", "--lift-column", "--period",
          "--resample", "--interpolate", "--step", "--start"}},
        {"Facts", {"--facts", "--heights", "--smooth", "--reference", "--align"}},
        {"Conventions", {"--unit", "--rocker", "--lash", "--seat", "--degrees", "--report"}},
        {"Follower", {"--base-circle", "--roller"}},
        {"Valve train",
         {"--mass", "--preload", "--spring-rate", "--rpm", "--contact-width", "--modulus",
          "--poisson", "--stiffness", "--damping", "--max-rpm", "--wire", "--coil", "--coils",
          "--shear-modulus", "--density"}},
        {"Card",
         {"--card", "--intake", "--exhaust", "--icl", "--lsa", "--ecl", "--tdc", "--centre-height",
          "--check-card", "--tolerance"}},
        {"Camshaft", {"--camshaft", "--lobes", "--firing", "--reverse", "--base-margin"}},
        {"Design", {"--design",     "--lift",
                    "--law",        "--open-law",
                    "--close-law",  "--positive-fraction",
                    "--ramp",       "--ramp-height",
                    "--ramp-angle", "--angle",
                    "--open-angle", "--close-angle",
                    "--duration",   "--at",
                    "--asymmetry",  "--max-acceleration",
                    "--min-radius", "--separation-rpm",
                    "--full-turn",  "--figures"}},
        {"Tables for other tools",
         {"--outline", "--dxf", "--dxf-r12", "--convert", "--to-flat", "--to-roller", "--wheel",
          "--polydyne"}},
        {"Output", {"--json"}},
    };
    for (const auto& [group, names] : groups) {
        for (const char* name : names) {
            app.get_option(name)->group(group);
        }
    }
    // Setting the help flag again replaces the one CLI11 adds by itself. The new flag is defined
    // after all the others, and as the help keeps definition order, it and the version close the
    // "Output" group behind --json.
    app.set_help_flag("-h,--help", "Print this help and exit")->group("Output");
    app.set_version_flag("--version", LIFT_VERSION, "Print the version and exit")->group("Output");
    app.formatter(std::make_shared<TaskHelp>());
}

// Defines lift-split's options on `app`, each read into `arguments`.
void defineOptions(CLI::App& app, Arguments& arguments) {
    // Everything here binds to `arguments` by reference, so the caller must keep that object alive
    // and in place until app.parse has returned. Options are defined before they are named in an
    // exclusion, which fixes the order of the blocks below.
    app.description("Splits cam lift profiles at their peak into NAME.OPN (the opening flank) and\n"
                    "NAME.CLS (the closing flank), NAME being each FILE without its extension,\n"
                    "and reports on them: facts, follower checks, valve-train loads, cam cards.");
    // On Windows too, "/name" is a path (from the root of the current drive), never an option.
    app.allow_windows_style_options(false);
    app.footer("Exit status: 0 when every file converted, 1 when any failed, 2 for a usage error,\n"
               "3 for an internal error (a fault of the program rather than of a file).\n"
               "The manual page, lift-split(1), gives an example for each task.");
    // The returned pointer is the handle for the modes that bring their own file: each of them
    // excludes the plain FILE list.
    CLI::Option* fileOption = app.add_option("FILE", arguments.files,
                                             "Lift files, one value per line (tables with --table)")
                                  ->type_name("");
    CLI::Option* join =
        app.add_option("--join", arguments.join,
                       "Print the profile NAME.OPN and NAME.CLS hold, lines ended by CR LF")
            ->type_name("NAME")
            ->excludes(fileOption);
    app.add_option("-o,--output-dir", arguments.outputDir,
                   "Write the halves into DIR, which must exist")
        ->type_name("DIR")
        ->check(CLI::Validator(CLI::ExistingDirectory).description(""));
    // The default is set before parsing, and a -d on the command line overwrites it. It is turned
    // into UTF-8 because all words in Arguments are; checkOptions turns the final choice back into
    // the files' text encoding.
    arguments.decimalSeparator = profile::utf8FromText(profile::userDecimalSeparator());
    app.add_option("-d,--decimal-separator", arguments.decimalSeparator,
                   "The decimal separator (default: the locale's; scripts pass it)")
        ->type_name("SEP")
        ->default_str(arguments.decimalSeparator);
    CLI::Option* check =
        app.add_flag("--check", arguments.check,
                     "Read and split only: print each file's line count and peak index");
    CLI::Option* quiet = app.add_flag("-q,--quiet", arguments.quiet,
                                      "Print nothing but error messages and warnings");
    // hardware_concurrency may return 0 when the number of processors is unknown, and max turns
    // that into 1, so there is at least one job. With 8 processors the default is 8.
    arguments.jobs = std::max(1u, std::thread::hardware_concurrency());
    app.add_option("-j,--jobs", arguments.jobs,
                   "Work on N files at once (default: one per processor)")
        ->type_name("N")
        ->check(CLI::Range(1u, kMostJobs).description(""));
    addTableOptions(app, arguments.table);
    // An exclusion works both ways in CLI11, so each pair is written once, on whichever option is
    // defined later. Excluding by name, as with "--output-dir", throws while the options are being
    // set up if that option does not exist yet, so it has to be defined above.
    CLI::Option* factsOption = addFactsOptions(app, arguments.facts)
                                   ->excludes(check)
                                   ->excludes(quiet)
                                   ->excludes("--output-dir");
    CLI::Option* outline =
        app.add_option("--outline", arguments.facts.outline,
                       "Print the outline of the cam of the lift file FILE, as x,y CSV")
            ->type_name("FILE")
            ->excludes(fileOption)
            ->excludes(factsOption)
            ->excludes(check)
            ->excludes(quiet)
            ->excludes("--output-dir");
    CLI::Option* convert =
        app.add_option("--convert", arguments.facts.convert,
                       "Print the lift another follower sees on FILE's cam, as CSV")
            ->type_name("FILE")
            ->excludes(fileOption)
            ->excludes(factsOption)
            ->excludes(outline)
            ->excludes(check)
            ->excludes(quiet)
            ->excludes("--output-dir");
    // Takes exactly two words, the speed and then the file, so the file is not part of the FILE
    // list; checkReading moves it to options.files. Excluding fileOption keeps a third word from
    // being taken as one more file.
    CLI::Option* polydyne =
        app.add_option("--polydyne", arguments.facts.polydyne,
                       "Print the cam lift that makes the valve follow FILE exactly at N rpm")
            ->type_name("N FILE")
            ->expected(2)
            ->excludes(fileOption)
            ->excludes(factsOption)
            ->excludes(outline)
            ->excludes(convert)
            ->excludes(check)
            ->excludes(quiet)
            ->excludes("--output-dir");
    app.add_flag("--to-flat", arguments.facts.toFlat, "With --convert: to a flat-faced follower");
    app.add_option("--to-roller", arguments.facts.toRoller,
                   "With --convert: to a roller of radius RR (0: a knife edge)")
        ->type_name("RR");
    app.add_option("--wheel", arguments.facts.wheel,
                   "With --convert or --outline: a grinding wheel's centre path, radius RW")
        ->type_name("RW");
    // Tied to --outline here, so checkConversion can turn the two DXF flags into a version without
    // asking what is being drawn.
    app.add_flag("--dxf", arguments.facts.dxf, "With --outline: a DXF drawing (AutoCAD 2000)")
        ->needs(outline);
    app.add_flag("--dxf-r12", arguments.facts.dxfR12,
                 "With --outline: a DXF drawing for old CAM programs (R12)")
        ->needs(outline)
        ->excludes("--dxf");
    // A join only puts two written halves together, so whatever splits, reports or chooses an
    // output place is refused with it. The table options follow further down, in a loop of their
    // own.
    join->excludes(factsOption)->excludes(check)->excludes(quiet)->excludes("--output-dir");
    join->excludes(outline)->excludes(convert)->excludes(polydyne);
    const auto [card, checkCard] = addCardOptions(app, arguments.card);
    // --card and --check-card get the same exclusions but do not exclude each other: together they
    // check a typed card against the lobes. The other modes are passed as pointers, the plain
    // options by name.
    for (CLI::Option* mode : {card, checkCard}) {
        for (CLI::Option* other :
             {fileOption, factsOption, check, quiet, outline, convert, join, polydyne}) {
            mode->excludes(other);
        }
        for (const char* other :
             {"--output-dir", "--reference", "--report", "--base-circle", "--roller"}) {
            mode->excludes(other);
        }
    }
    for (const char* tableOption : {"--table", "--angle-column", "--lift-column", "--period",
                                    "--resample", "--interpolate"}) {
        join->excludes(tableOption);
    }
    CLI::Option* design = addDesignOptions(app, arguments.design);
    for (CLI::Option* other : {fileOption, factsOption, check, quiet, outline, convert, join, card,
                               checkCard, polydyne}) {
        design->excludes(other);
    }
    // What checkDesign takes over from the facts, such as --step, --unit, --base-circle, --rocker,
    // --heights and --json, must stay off this list, or a design could no longer be given them. An
    // option belongs here when a design has no use for it.
    for (const char* other :
         {"--output-dir",  "--table", "--angle-column",  "--lift-column", "--period",  "--resample",
          "--interpolate", "--start", "--smooth",        "--reference",   "--degrees", "--report",
          "--seat",        "--rpm",   "--contact-width", "--modulus",     "--poisson", "--to-flat",
          "--to-roller",   "--wheel", "--tolerance"}) {
        design->excludes(other);
    }
    CLI::Option* camshaft = addCamshaftOptions(app, arguments.camshaft);
    for (CLI::Option* other : {fileOption, factsOption, check, quiet, outline, convert, join, card,
                               checkCard, design, polydyne}) {
        camshaft->excludes(other);
    }
    // Here --step, --base-circle and --mass are refused, unlike for a design, while --unit,
    // --seat, --rocker, --lash, --heights, --icl, --lsa, --tdc and --centre-height stay allowed
    // because checkCamshaft reads them.
    for (const char* other :
         {"--output-dir", "--table",       "--angle-column", "--lift-column", "--period",
          "--resample",   "--interpolate", "--step",         "--start",       "--smooth",
          "--reference",  "--degrees",     "--report",       "--base-circle", "--roller",
          "--mass",       "--preload",     "--spring-rate",  "--rpm",         "--contact-width",
          "--modulus",    "--poisson",     "--to-flat",      "--to-roller",   "--wheel",
          "--tolerance",  "--ecl"}) {
        camshaft->excludes(other);
    }
    // Comes last because it looks up every option by its name, and a name that is not defined yet
    // would throw.
    groupByTask(app);
}

// What the checked arguments ask for, or the usage error's message.
using Checked = profile::Expected<ParsedCommandLine, std::string>;

// What the command says of a wrong convention.
std::string conventionProblem(profile::ConventionField field) {
    // The parser reports only which field was wrong, not why, so each message states the full rule
    // for its option. Degrees shares the closing return with None.
    switch (field) {
    case profile::ConventionField::Unit:
        return "--unit takes mm, in or m";
    case profile::ConventionField::Rocker:
        return "--rocker takes a number greater than 0, written with a full stop";
    case profile::ConventionField::Lash:
        return "--lash takes a number of 0 or more, written with a full stop, a unit suffix only "
               "with --unit";
    case profile::ConventionField::Report:
        return "--report takes cam or crank";
    case profile::ConventionField::Seat:
        return "--seat takes a number of 0 or more, written with a full stop, a unit suffix only "
               "with --unit";
    case profile::ConventionField::Degrees:
    case profile::ConventionField::None:
        break;
    }
    return "--degrees takes cam or crank";
}

// The facts options of `facts` put into `options`, or what is wrong with them.
std::optional<std::string> checkFacts(const FactsArguments& facts, batch::BatchOptions& options) {
    // The conventions are parsed first because the heights below may carry a unit suffix, which is
    // accepted only when the unit is known. On success options.facts is set, and checkFollower,
    // checkLoads and checkCard dereference it without a test, so they have to run after this
    // function.
    const auto conventions = profile::parseConventions({.unit = given(facts.unit),
                                                        .rocker = given(facts.rocker),
                                                        .lash = given(facts.lash),
                                                        .degrees = given(facts.degrees),
                                                        .report = given(facts.report),
                                                        .seat = given(facts.seat)});
    if (!conventions) {
        return conventionProblem(conventions.error());
    }
    options.conventions = *conventions;
    auto chosen = profile::parseFactsOptions({.step = given(facts.step),
                                              .start = given(facts.start),
                                              .heights = given(facts.heights),
                                              .smoothing = given(facts.smoothing),
                                              .unit = options.conventions.unit});
    if (!chosen) {
        return factsFieldProblem(chosen.error());
    }
    options.facts = *std::move(chosen);
    options.json = facts.json;
    options.reference = facts.reference;
    // CLI11 has let only "peaks" or "lines" through, so anything but "lines" is "peaks".
    options.alignment =
        facts.alignment == "lines" ? profile::Alignment::Lines : profile::Alignment::Peaks;
    return std::nullopt;
}

// The follower of `facts` put into `options`, or what is wrong with it: a base circle, and a
// roller, each a length greater than 0 in the lift unit, on angles.
std::optional<std::string> checkFollower(const FactsArguments& facts,
                                         batch::BatchOptions& options) {
    // Without a base circle there is nothing to check unless the mode needs one: an outline or a
    // conversion does, plain facts do not. --roller cannot be lost here, as CLI11 refuses it
    // without --base-circle.
    if (!facts.baseCircle) {
        if (facts.convert) {
            return "--convert needs --base-circle";
        }
        return facts.outline ? std::optional<std::string>("--outline needs --base-circle")
                             : std::nullopt;
    }
    const auto length = [&](const std::string& text) {
        // The unit comes from options.conventions, which checkFacts has filled by now. The last
        // argument asks for a value above 0, so "0" fails like a word that is no number.
        return profile::parseLength(text, options.conventions.unit, true);
    };
    const std::optional<double> baseCircle = length(*facts.baseCircle);
    if (!baseCircle) {
        return "--base-circle takes a length greater than 0, written with a full stop, a unit "
               "suffix only with --unit";
    }
    profile::Follower follower{*baseCircle, std::nullopt};
    if (facts.roller) {
        follower.roller = length(*facts.roller);
        if (!follower.roller) {
            return "--roller takes a length greater than 0, written with a full stop, a unit "
                   "suffix only with --unit";
        }
    }
    // Angles come from --step for one-column files or from the angle column of a table, and either
    // will do. The same pair of tests guards the card and the spring's coil.
    if (!options.facts->step && !options.table) {
        return "--base-circle needs angles: --step or --table";
    }
    options.follower = follower;
    return std::nullopt;
}

// A conversion target given without --convert, as the command says it; none when there is none.
std::optional<std::string> strayConversionTarget(const FactsArguments& facts) {
    for (const auto& [given, name] : {std::pair{facts.toFlat, "--to-flat"},
                                      std::pair{facts.toRoller.has_value(), "--to-roller"},
                                      std::pair{facts.wheel.has_value(), "--wheel"}}) {
        // The wheel's path is drawn with an outline too.
        if (given && !facts.convert && !(facts.outline && std::string_view(name) == "--wheel")) {
            return std::string(name) + " needs --convert";
        }
    }
    return std::nullopt;
}

// The conversion of `facts` put into `options`: exactly one target with --convert.
std::optional<std::string> checkConversion(const FactsArguments& facts,
                                           batch::BatchOptions& options) {
    // Without --convert this function still serves the outline, with its wheel and its DXF
    // version. With neither of them it changes nothing and reports no problem, so checkReading can
    // call it for plain facts as well.
    if (!facts.convert) {
        if (facts.outline && facts.wheel) {
            options.outlineWheel =
                profile::parseLength(*facts.wheel, options.conventions.unit, true);
            if (!options.outlineWheel) {
                return "--wheel takes a length greater than 0, written with a full stop, a unit "
                       "suffix only with --unit";
            }
        }
        if (facts.dxf || facts.dxfR12) {
            options.dxf = facts.dxfR12 ? profile::DxfVersion::R12 : profile::DxfVersion::R2000;
        }
        return std::nullopt;
    }
    // Counts the targets given: --to-flat alone makes 1 and passes, --to-flat with --wheel makes 2
    // and fails, and --convert with no target makes 0 and fails too. The lines below rely on there
    // being exactly one.
    const int targets =
        int{facts.toFlat} + int{facts.toRoller.has_value()} + int{facts.wheel.has_value()};
    if (targets != 1) {
        return "--convert needs exactly one of --to-flat, --to-roller RR and --wheel RW";
    }
    using Kind = profile::ConversionTarget::Kind;
    // With one target certain, no roller and no wheel can only mean a flat follower. For that kind
    // the text passed on is empty; "--to-roller 0" gives Roller with "0", and "--wheel 50" gives
    // Wheel with "50". The conditional picks one of two fields and copies neither, so the view
    // made by given() stays valid.
    const Kind kind = facts.toRoller ? Kind::Roller : facts.wheel ? Kind::Wheel : Kind::Flat;
    const std::optional<profile::ConversionTarget> target = profile::parseConversionTarget(
        kind, given(facts.toRoller ? facts.toRoller : facts.wheel), options.conventions.unit);
    if (!target) {
        return kind == Kind::Roller
                   ? "--to-roller takes a length of 0 or more (0: a knife edge), written with a "
                     "full stop, a unit suffix only with --unit"
                   : "--wheel takes a length greater than 0, written with a full stop, a unit "
                     "suffix only with --unit";
    }
    // The converted file takes the place of the FILE list, which is empty in this mode because
    // --convert excludes it.
    options.files = {*facts.convert};
    options.convert = target;
    return std::nullopt;
}

// Whether --card or --check-card was given.
bool cardMode(const CardArguments& card) {
    // The test for card mode used throughout the checks. Asking card.wanted alone would miss a run
    // that only checks a typed card and has no lobes.
    return card.wanted || card.checkCard.has_value();
}

// What the command says of a wrong valve train.
std::string loadProblem(profile::LoadProblem problem) {
    // Some problems are about options that are missing or do not go together, the others about a
    // value that cannot be read. parseValveTrain decides which one is reported when several apply;
    // this function only puts it into words.
    switch (problem) {
    case profile::LoadProblem::NotTogether:
        return "--mass, --preload and --spring-rate go together";
    case profile::LoadProblem::RpmAlone:
        return "--rpm needs --mass, --preload and --spring-rate";
    case profile::LoadProblem::ContactWidthAlone:
        return "--contact-width needs --mass, --preload and --spring-rate";
    case profile::LoadProblem::ModulusAlone:
        return "--modulus needs --mass, --preload and --spring-rate";
    case profile::LoadProblem::PoissonAlone:
        return "--poisson needs --mass, --preload and --spring-rate";
    case profile::LoadProblem::NoUnit:
        return "--mass needs --unit: the loads need lifts in a declared unit";
    case profile::LoadProblem::NoAngles:
        return "--mass needs angles: --step or --table";
    case profile::LoadProblem::Mass:
        return "--mass takes a mass greater than 0, in kg or with a suffix g, kg or lb";
    case profile::LoadProblem::Preload:
        return "--preload takes a force greater than 0, in N or with a suffix N or lbf";
    case profile::LoadProblem::SpringRate:
        return "--spring-rate takes a rate greater than 0, in N/mm or with a suffix N/mm or "
               "lbf/in";
    case profile::LoadProblem::Rpm:
        return "--rpm takes a number greater than 0, written with a full stop";
    case profile::LoadProblem::Modulus:
        return "--modulus takes a modulus greater than 0, in GPa or with a suffix GPa or psi";
    case profile::LoadProblem::Poisson:
        return "--poisson takes a number greater than 0 and less than 0.5";
    case profile::LoadProblem::ContactWidthWithoutFollower:
        return "--contact-width needs --base-circle";
    case profile::LoadProblem::ContactWidth:
    case profile::LoadProblem::None:
        break;
    }
    return "--contact-width takes a length greater than 0, written with a full stop, a unit "
           "suffix only with --unit";
}

// The train's dynamics and the spring's surge of `facts` put into `options` (its loads read), or
// what is wrong with them.
std::optional<std::string> checkDynamics(const FactsArguments& facts,
                                         batch::BatchOptions& options) {
    // Without a stiffness there are no dynamics, so options that only refine them are errors. The
    // test of options.polydyne works only because checkReading stores the speed before the loads
    // are checked; set later, a missing train would go unnoticed here.
    if (!facts.stiffness) {
        for (const auto& [text, name] :
             {std::pair{&facts.damping, "--damping"}, std::pair{&facts.maxRpm, "--max-rpm"}}) {
            if (*text) {
                return std::string(name) + " requires --stiffness";
            }
        }
        if (options.polydyne) {
            return "--polydyne needs the train: --mass, --preload, --spring-rate and --stiffness";
        }
    } else {
        // options.loads is what checkLoads has just stored; if it is empty, --mass and its
        // companions were not given, and a stiffness has no train to act in.
        if (!options.loads) {
            return "--stiffness requires --mass, --preload and --spring-rate";
        }
        profile::DynamicTrain train;
        const std::optional<double> stiffness = profile::parseSpringRate(*facts.stiffness);
        if (!stiffness) {
            return "--stiffness takes a stiffness greater than 0: N/mm, or with N/mm, lbf/in";
        }
        train.stiffness = *stiffness;
        if (facts.damping) {
            const std::optional<double> damping = profile::parseFactNumber(*facts.damping, false);
            // The parser is asked for any number, because 0 is a valid damping ratio, and the
            // range is tested here: 0 and 0.99 pass, 1 and -0.1 do not. Written as !(x < 1), the
            // upper test would turn away a NaN as well.
            if (!damping || *damping < 0 || !(*damping < 1)) {
                return "--damping takes a number of 0 or more, below 1, written with a full stop";
            }
            train.damping = *damping;
        }
        if (facts.maxRpm) {
            // Left empty when --max-rpm is absent, so an empty maxRpm means the scan's default end
            // and never a value that failed to parse.
            train.maxRpm = profile::parseFactNumber(*facts.maxRpm, true);
            if (!train.maxRpm) {
                return "--max-rpm takes a number greater than 0, written with a full stop";
            }
        }
        options.dynamics = train;
    }
    // Counts how many of the three measures of the spring were given. 0 means no surge is wanted
    // and only a leftover --shear-modulus or --density is an error; 1 or 2 is incomplete; 3 goes
    // on to be parsed.
    const int coilFields = (facts.wire ? 1 : 0) + (facts.coil ? 1 : 0) + (facts.coils ? 1 : 0);
    if (coilFields == 0) {
        if (facts.shearModulus || facts.density) {
            return std::string(facts.shearModulus ? "--shear-modulus" : "--density") +
                   " requires --wire, --coil and --coils";
        }
        return std::nullopt;
    }
    if (coilFields < 3) {
        return "--wire, --coil and --coils go together";
    }
    // Checked before the unit is dereferenced for the conversion to metres below. Without a
    // declared unit the wire and coil diameters would have no physical size.
    if (!options.conventions.unit) {
        return "--wire, --coil and --coils need a lift unit: --unit";
    }
    if (!options.facts->step && !options.table) {
        return "--wire, --coil and --coils need angles: --step or --table";
    }
    profile::SpringCoil spring;
    // Lengths are read in the lift unit and stored in metres: with --unit mm a wire of 4 becomes 4
    // x 0.001 = 0.004. The loop may dereference each text without a test, because all three
    // options are known to be given.
    const double metres = profile::metresPer(*options.conventions.unit);
    for (const auto& [text, value, name] : {std::tuple{&facts.wire, &spring.wire, "--wire"},
                                            std::tuple{&facts.coil, &spring.coil, "--coil"}}) {
        const std::optional<double> length =
            profile::parseLength(**text, options.conventions.unit, true);
        if (!length) {
            return std::string(name) + " takes a length greater than 0, written with a full "
                                       "stop, a unit suffix only with --unit";
        }
        *value = *length * metres;
    }
    const std::optional<double> coils = profile::parseFactNumber(*facts.coils, true);
    if (!coils) {
        return "--coils takes a number greater than 0, written with a full stop";
    }
    spring.coils = *coils;
    // The modulus and the density keep the defaults of SpringCoil unless they are given, so they
    // are written only after a successful parse.
    if (facts.shearModulus) {
        const std::optional<double> modulus = profile::parseModulus(*facts.shearModulus);
        if (!modulus) {
            return "--shear-modulus takes a modulus greater than 0: GPa, or with GPa, psi";
        }
        spring.shearModulus = *modulus;
    }
    if (facts.density) {
        const std::optional<double> density = profile::parseFactNumber(*facts.density, true);
        if (!density) {
            return "--density takes a number greater than 0, written with a full stop";
        }
        spring.density = *density;
    }
    options.surge = spring;
    return std::nullopt;
}

// The valve train of `facts` put into `options`, or what is wrong with it.
std::optional<std::string> checkLoads(const FactsArguments& facts, batch::BatchOptions& options) {
    // The parser also gets two facts that are not on the train's own options: whether the lines
    // have angles and whether there is a follower. It can then report a train without angles, or a
    // contact width without a base circle. Both depend on checkFacts, checkTable and checkFollower
    // having run.
    const auto train =
        profile::parseValveTrain({.mass = given(facts.mass),
                                  .preload = given(facts.preload),
                                  .springRate = given(facts.springRate),
                                  .rpm = given(facts.rpm),
                                  .contactWidth = given(facts.contactWidth),
                                  .modulus = given(facts.modulus),
                                  .poisson = given(facts.poisson)},
                                 options.conventions.unit, options.facts->step || options.table,
                                 options.follower.has_value());
    if (!train) {
        return loadProblem(train.error());
    }
    // Must be set before checkDynamics, which asks options.loads whether there is a train for the
    // stiffness.
    options.loads = *train;
    return checkDynamics(facts, options);
}

// The options that read the lifts and angles, for --facts, --outline or a card, put into
// `options`; or what is wrong with them, such as one given without any of them.
std::optional<std::string> checkReading(const FactsArguments& facts, const CardArguments& card,
                                        bool resampled, batch::BatchOptions& options) {
    const bool carded = cardMode(card);
    // First of all, so that a target without --convert is refused in every mode that comes here,
    // card mode and plain splitting included.
    if (std::optional<std::string> stray = strayConversionTarget(facts)) {
        return stray;
    }
    const bool polydyne = !facts.polydyne.empty();
    // The valve train's options make sense for the facts and for --polydyne only. An outline, a
    // conversion, a card or a plain split stops here with the name of the first such option found,
    // so the later parsing need not consider them.
    if (!facts.wanted && !polydyne) {
        for (const auto& [text, name] :
             {std::pair{&facts.mass, "--mass"}, std::pair{&facts.preload, "--preload"},
              std::pair{&facts.springRate, "--spring-rate"}, std::pair{&facts.rpm, "--rpm"},
              std::pair{&facts.contactWidth, "--contact-width"},
              std::pair{&facts.modulus, "--modulus"}, std::pair{&facts.poisson, "--poisson"},
              std::pair{&facts.stiffness, "--stiffness"}, std::pair{&facts.damping, "--damping"},
              std::pair{&facts.maxRpm, "--max-rpm"}, std::pair{&facts.wire, "--wire"},
              std::pair{&facts.coil, "--coil"}, std::pair{&facts.coils, "--coils"},
              std::pair{&facts.shearModulus, "--shear-modulus"},
              std::pair{&facts.density, "--density"}}) {
            if (*text) {
                return std::string(name) + " requires --facts";
            }
        }
    }
    // These two shape printed facts or a card, so an outline or a conversion refuses them even
    // though checkFacts could read them.
    if (!facts.wanted && !carded) {
        if (facts.json) {
            return "--json requires --facts, --card or --check-card";
        }
        if (facts.heights) {
            return "--heights requires --facts or --card";
        }
    }
    if (!facts.wanted && !facts.outline && !facts.convert && !carded && !polydyne) {
        // A resampled one-column file's lines lie on --step.
        const std::optional<std::string> noStep;
        // For a plain split, every option that merely changes how lifts are read is an error,
        // since it would have no effect on the halves. --step is the exception when resampling:
        // its entry then points at an empty optional, so the loop passes over it.
        for (const auto& [text, name] :
             {std::pair{resampled ? &noStep : &facts.step, "--step"},
              std::pair{&facts.smoothing, "--smooth"}, std::pair{&facts.unit, "--unit"},
              std::pair{&facts.rocker, "--rocker"}, std::pair{&facts.lash, "--lash"},
              std::pair{&facts.seat, "--seat"}, std::pair{&facts.degrees, "--degrees"},
              std::pair{&facts.report, "--report"}, std::pair{&facts.baseCircle, "--base-circle"},
              std::pair{&facts.roller, "--roller"}}) {
            if (*text) {
                return std::string(name) + " requires --facts, --outline, --convert or --card";
            }
        }
        // A plain split ends here with options.facts still empty, which checkOptions takes as the
        // sign that the run writes halves and has to be tested for name clashes.
        return std::nullopt;
    }
    if (carded) {
        // Each lobe's rocker ratio and lash are the card's own.
        FactsArguments shared = facts;
        // Removed from a copy because a value such as "1.5/1.6" holds two numbers, while the
        // shared conventions take one. checkLobeConventions reads the original text later, one
        // part per lobe.
        shared.rocker.reset();
        shared.lash.reset();
        return checkFacts(shared, options);
    }
    // From here on each step leans on the ones before it: checkFacts sets the unit and the step,
    // then the follower and the conversion read lengths in that unit, and the loads come last
    // because they ask for the follower.
    if (std::optional<std::string> problem = checkFacts(facts, options)) {
        return problem;
    }
    if (facts.outline) {
        options.files = {*facts.outline};
        options.outline = true;
    }
    if (polydyne) {
        // The file stays untouched when the speed is bad, so "--polydyne FILE 3000", with the two
        // words swapped, ends in this message and no attempt to open "3000".
        const std::optional<double> rpm = profile::parseFactNumber(facts.polydyne.front(), true);
        if (!rpm) {
            return "--polydyne takes an engine speed greater than 0 and a file";
        }
        options.polydyne = *rpm;
        options.files = {facts.polydyne.back()};
    }
    if (std::optional<std::string> problem = checkFollower(facts, options)) {
        return problem;
    }
    if (std::optional<std::string> problem = checkConversion(facts, options)) {
        return problem;
    }
    return checkLoads(facts, options);
}

// The intake's and the exhaust's parts of "A/B", or of "A" for both.
std::pair<std::optional<std::string>, std::optional<std::string>>
lobeParts(const std::optional<std::string>& text) {
    // Splits at the first slash only: "1.5/1.6" gives "1.5" and "1.6", "1.5" gives "1.5" twice,
    // and "1.5/" leaves an empty word for the exhaust. Nothing is checked here; parseConventions
    // judges each part. An absent option gives two empty optionals, so both lobes get the
    // defaults.
    if (!text) {
        return {};
    }
    const std::size_t slash = text->find('/');
    if (slash == std::string::npos) {
        return {text, text};
    }
    return {text->substr(0, slash), text->substr(slash + 1)};
}

// Each lobe's rocker ratio and lash put into `run`, or what is wrong with them.
std::optional<std::string> checkLobeConventions(const FactsArguments& facts,
                                                const batch::BatchOptions& options,
                                                batch::CardRun& run) {
    const auto [intakeRocker, exhaustRocker] = lobeParts(facts.rocker);
    const auto [intakeLash, exhaustLash] = lobeParts(facts.lash);
    // The unit has been parsed already, but parseConventions takes words, so it is turned back
    // into one. Left out, a lash with a unit suffix would be refused even though --unit was given.
    const std::optional<std::string_view> unit =
        options.conventions.unit ? std::optional(profile::unitWord(*options.conventions.unit))
                                 : std::nullopt;
    // One pass per lobe, the intake first. With "--rocker 1.5/1.6 --lash 0.2" the intake gets 1.5
    // and 0.2, the exhaust 1.6 and 0.2. A bad part stops the loop, and the added words explain the
    // A/B form.
    for (const auto& [rocker, lash, ratio, gap] :
         {std::tuple{&intakeRocker, &intakeLash, &run.intakeRocker, &run.intakeLash},
          std::tuple{&exhaustRocker, &exhaustLash, &run.exhaustRocker, &run.exhaustLash}}) {
        const auto conventions = profile::parseConventions({.unit = unit,
                                                            .rocker = given(*rocker),
                                                            .lash = given(*lash),
                                                            .degrees = std::nullopt,
                                                            .report = std::nullopt});
        if (!conventions) {
            return conventionProblem(conventions.error()) +
                   "; with --card, one value for both lobes or the intake's/the exhaust's";
        }
        *ratio = conventions->rocker;
        *gap = conventions->lash;
    }
    return std::nullopt;
}

// Borrows checkLobeConventions by building a BatchOptions and a CardRun just for the call, then
// copies the four results over, so cards and camshafts read "A/B" by the same rules.
// options.conventions must be filled before this, since its unit decides whether a lash may carry
// a suffix.
std::optional<std::string> checkValveConventions(const FactsArguments& facts,
                                                 profile::CamshaftOptions& options) {
    batch::BatchOptions shared;
    shared.conventions = options.conventions;
    batch::CardRun run;
    if (std::optional<std::string> problem = checkLobeConventions(facts, shared, run)) {
        return problem;
    }
    options.intakeRocker = run.intakeRocker;
    options.intakeLash = run.intakeLash;
    options.exhaustRocker = run.exhaustRocker;
    options.exhaustLash = run.exhaustLash;
    return std::nullopt;
}

// What the command says of a wrong phasing.
std::string phasingProblem(profile::PhasingProblem problem) {
    // The first four cases are about which options go together, the others about a value that is
    // no number; Tdc shares the closing return with None.
    switch (problem) {
    case profile::PhasingProblem::TdcWithCentrelines:
        return "--tdc does not go with --icl, --lsa or --ecl: one phasing";
    case profile::PhasingProblem::LsaWithEcl:
        return "--lsa and --ecl do not go together: the one follows from the other";
    case profile::PhasingProblem::NoIcl:
        return "--lsa and --ecl need --icl";
    case profile::PhasingProblem::IclAlone:
        return "--icl needs --lsa or --ecl";
    case profile::PhasingProblem::Icl:
        return "--icl takes a number, written with a full stop";
    case profile::PhasingProblem::Lsa:
        return "--lsa takes a number, written with a full stop";
    case profile::PhasingProblem::Ecl:
        return "--ecl takes a number, written with a full stop";
    case profile::PhasingProblem::Tdc:
    case profile::PhasingProblem::None:
        break;
    }
    return "--tdc takes a number, written with a full stop";
}

// The phasing of `card` put into `run`, or what is wrong with it.
std::optional<std::string> checkPhasing(const CardArguments& card, batch::CardRun& run) {
    const auto phasing = profile::parsePhasing({.icl = given(card.icl),
                                                .lsa = given(card.lsa),
                                                .ecl = given(card.ecl),
                                                .tdc = given(card.tdc)});
    if (!phasing) {
        return phasingProblem(phasing.error());
    }
    // There are two layers: parsePhasing can fail, and when it succeeds it may still hold nothing
    // because no phasing option was given. That second case is no error here; checkCard decides
    // whether the card can do without one.
    run.phased = phasing->has_value();
    if (run.phased) {
        run.options.phasing = **phasing;
    }
    return std::nullopt;
}

// The card of `arguments` put into `options`, or what is wrong with it.
std::optional<std::string> checkCard(const Arguments& arguments, batch::BatchOptions& options) {
    const CardArguments& card = arguments.card;
    batch::CardRun run;
    // CLI11 ties --intake and --exhaust to --card but not the other way round, so the missing lobe
    // is caught here. printCard relies on it: once it sees an intake it dereferences the exhaust
    // as well.
    if (card.wanted && (!card.intake || !card.exhaust)) {
        return "--card needs --intake and --exhaust";
    }
    run.intake = card.intake;
    run.exhaust = card.exhaust;
    run.checkCard = card.checkCard;
    if (std::optional<std::string> problem = checkPhasing(card, run)) {
        return problem;
    }
    // With a typed card to check, a missing phasing is let through, and run.phased stays false so
    // that runCard knows. Without one there is nothing else to go by, and the run is refused.
    if (card.wanted && !run.phased && !card.checkCard) {
        return "--card needs a phasing: --icl with --lsa or --ecl, or --tdc";
    }
    // options.facts is set because checkReading always calls checkFacts in card mode. A run with
    // only a typed card needs no angles, hence the test of card.wanted.
    if (card.wanted && !options.facts->step && !options.table) {
        return "--card needs angles: --step or --table";
    }
    if (card.centreHeight) {
        run.options.centreHeight =
            profile::parseLength(*card.centreHeight, options.conventions.unit, true);
        if (!run.options.centreHeight) {
            return "--centre-height takes a length greater than 0, written with a full stop, a "
                   "unit suffix only with --unit";
        }
    }
    if (card.tolerance) {
        // Asks for any number and then refuses negative ones, because a tolerance of 0 is allowed.
        // When the option is absent, run.tolerance keeps the default that CardRun gives it.
        const std::optional<double> tolerance = profile::parseFactNumber(*card.tolerance, false);
        if (!tolerance || *tolerance < 0) {
            return "--tolerance takes a number of 0 or more, written with a full stop";
        }
        run.tolerance = *tolerance;
    }
    if (std::optional<std::string> problem = checkLobeConventions(arguments.facts, options, run)) {
        return problem;
    }
    // Copied after everything else has been checked, so the card carries its own facts, degrees
    // and seat. printCard passes run.options on to runCard, which would not see a later change to
    // options.facts.
    run.options.facts = *options.facts;
    run.options.degrees = options.conventions.input;
    run.options.seat = options.conventions.seat;
    options.card = std::move(run);
    return std::nullopt;
}

// The resampling of `arguments` put into `options` (whose table options are checked), or what is
// wrong with it.
std::optional<std::string> checkResample(const Arguments& arguments, batch::BatchOptions& options) {
    const TableArguments& table = arguments.table;
    // Without a resampling step only a leftover --interpolate is an error, since it has nothing to
    // shape.
    if (!table.resample) {
        return table.interpolate ? std::optional<std::string>("--interpolate needs --resample")
                                 : std::nullopt;
    }
    profile::ResampleOptions resample;
    const std::optional<double> step = profile::parseFactNumber(*table.resample, true);
    if (!step) {
        return "--resample takes a number of degrees greater than 0, written with a full stop";
    }
    resample.resampling.step = *step;
    // One of the words, as its option checked.
    if (table.interpolate) {
        resample.resampling.interpolation = *profile::interpolationNamed(*table.interpolate);
    }
    // A table brings its own angles. For one-column files they are rebuilt from --step and
    // --start, and the two options are parsed again because a plain split never reaches
    // checkFacts, so options.facts may be empty here. With "--start 10 --step 2" the lines begin
    // at 10 and lie 2 degrees apart.
    if (!options.table) {
        // The lines' angles, from --step and --start as the facts read them.
        const auto lines = profile::parseFactsOptions({.step = given(arguments.facts.step),
                                                       .start = given(arguments.facts.start),
                                                       .heights = std::nullopt,
                                                       .smoothing = std::nullopt,
                                                       .unit = std::nullopt});
        if (!lines) {
            return factsFieldProblem(lines.error());
        }
        if (!lines->step) {
            return "--resample needs angles: --step or --table";
        }
        resample.lines = {lines->start, *lines->step};
    }
    options.resample = resample;
    return std::nullopt;
}

// The design of `arguments`: its own fields and those it shares with the facts, checked.
Checked checkDesign(const Arguments& arguments) {
    const FactsArguments& facts = arguments.facts;
    batch::DesignRun run;
    run.texts = arguments.design.texts;
    profile::DesignTexts& texts = run.texts;
    // The shared options were bound to the facts, so their words are copied over unparsed, and
    // designPlan reads the design's and the shared ones together. A shared option that is not
    // copied here would be accepted by the command line and have no effect on the design.
    texts.step = facts.step;
    texts.unit = facts.unit;
    texts.baseCircle = facts.baseCircle;
    texts.roller = facts.roller;
    texts.mass = facts.mass;
    texts.preload = facts.preload;
    texts.springRate = facts.springRate;
    texts.rocker = facts.rocker;
    texts.lash = facts.lash;
    texts.heights = facts.heights;
    if (facts.json && arguments.design.figures) {
        return Checked::failure("--json and --figures do not go together: one form of figures");
    }
    // The conflict of --json with --figures is settled above, so the order of these tests does not
    // matter. With neither, the table is printed, and that is the only form --full-turn applies
    // to.
    run.output = facts.json                 ? batch::DesignRun::Output::Json
                 : arguments.design.figures ? batch::DesignRun::Output::Figures
                                            : batch::DesignRun::Output::Table;
    if (run.output != batch::DesignRun::Output::Table && texts.fullTurn) {
        return Checked::failure("--full-turn shapes the table, which --json and --figures do "
                                "not print");
    }
    // The plan is worked out while the command line is checked, so a design that cannot be made
    // ends as a usage error before anything is printed.
    auto plan = profile::designPlan(texts);
    if (!plan) {
        return Checked::failure(plan.error().text());
    }
    run.plan = *std::move(plan);
    return ParsedCommandLine{std::nullopt, std::nullopt, kAllConverted, std::move(run),
                             std::nullopt};
}

// Each lobe's rocker ratio and lash, "A" for both valves or "A/B", into `options`; or what is
// wrong with them.
std::optional<std::string> checkValveConventions(const FactsArguments& facts,
                                                 profile::CamshaftOptions& options);

// The measured camshaft of `arguments`: its own options and the card's it shares, checked.
Checked checkCamshaft(const Arguments& arguments) {
    const FactsArguments& facts = arguments.facts;
    const CardArguments& card = arguments.card;
    batch::CamshaftRun run;
    run.file = *arguments.camshaft.file;
    run.json = facts.json;
    const std::optional<std::string> separator = profile::textFromUtf8(arguments.decimalSeparator);
    // checkOptions has already refused a separator that the text encoding lacks, so the full stop
    // is only there to give value_or something to fall back on.
    run.decimalSeparator = separator.value_or(".");
    profile::CamshaftOptions& options = run.options;
    options.reverse = arguments.camshaft.reverse;
    // CLI11 cannot demand these, as --icl and --lsa belong to the card options. Testing all three
    // first lets the code below dereference them directly.
    if (!arguments.camshaft.firing || !card.icl || !card.lsa) {
        return Checked::failure("--camshaft needs --firing, --icl and --lsa");
    }
    const auto firing = profile::parseFiringOrder(*arguments.camshaft.firing);
    if (!firing) {
        return Checked::failure("--firing takes every cylinder from 1 once, such as 1-3-4-2");
    }
    options.firing = *firing;
    for (const auto& [text, value, name] : {std::tuple{&card.icl, &options.icl, "--icl"},
                                            std::tuple{&card.lsa, &options.lsa, "--lsa"}}) {
        const std::optional<double> number = profile::parseFactNumber(**text, false);
        if (!number) {
            return Checked::failure(std::string(name) +
                                    " takes a number, written with a full stop");
        }
        *value = *number;
    }
    // Unlike in a card's phasing, --tdc goes together with --icl and --lsa here. It is optional,
    // and the explicit test keeps "not given" apart from "no number", both of which would leave
    // options.tdc empty.
    if (card.tdc) {
        options.tdc = profile::parseFactNumber(*card.tdc, false);
        if (!options.tdc) {
            return Checked::failure("--tdc takes a number, written with a full stop");
        }
    }
    if (arguments.camshaft.baseMargin) {
        const auto margin = profile::parseFactNumber(*arguments.camshaft.baseMargin, false);
        if (!margin || *margin < 0) {
            return Checked::failure(
                "--base-margin takes a number of 0 or more, written with a full stop");
        }
        options.baseMargin = *margin;
    }
    if (arguments.camshaft.lobes) {
        std::vector<std::string> names;
        std::string_view list = *arguments.camshaft.lobes;
        // Cuts the list at its commas. "1I,1E": the comma at 2 gives "1I" and start 3; no further
        // comma makes end the length, 5, giving "1E" and start 6, which ends the loop. The <= lets
        // a list that ends in a comma add one empty name instead of hiding the slip.
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t end = std::min(list.find(',', start), list.size());
            names.emplace_back(list.substr(start, end - start));
            start = end + 1;
        }
        run.names = std::move(names);
    }
    // Rocker and lash are left out because they may be "A/B", which checkValveConventions takes
    // apart below. Angles have no options here either: --degrees and --report are excluded with
    // --camshaft.
    const auto conventions = profile::parseConventions({.unit = given(facts.unit),
                                                        .rocker = std::nullopt,
                                                        .lash = std::nullopt,
                                                        .degrees = std::nullopt,
                                                        .report = std::nullopt,
                                                        .seat = given(facts.seat)});
    if (!conventions) {
        return Checked::failure(conventionProblem(conventions.error()));
    }
    // Set before the heights, the centre height and the valves' lashes are read, since all of them
    // are lengths that may carry a suffix of this unit.
    options.conventions = *conventions;
    if (facts.heights) {
        const auto heights = profile::parseHeights(*facts.heights, conventions->unit);
        if (!heights) {
            return Checked::failure(factsFieldProblem(profile::FactsField::Heights));
        }
        options.heights = *heights;
    }
    if (card.centreHeight) {
        options.centreHeight = profile::parseLength(*card.centreHeight, conventions->unit, true);
        if (!options.centreHeight) {
            return Checked::failure("--centre-height takes a length greater than 0, written with "
                                    "a full stop, a unit suffix only with --unit");
        }
    }
    if (std::optional<std::string> problem = checkValveConventions(facts, options)) {
        return Checked::failure(*problem);
    }
    return ParsedCommandLine{std::nullopt, std::nullopt, kAllConverted, std::nullopt,
                             std::move(run)};
}

// Checks what was parsed: a file or --join, one decimal separator character that the files'
// text encoding has, valid facts options, and files that would not write the same halves.
Checked checkOptions(const Arguments& arguments) {
    // --join reads halves as they are written, with a full stop, whatever the locale.
    const std::string& written = arguments.join && !arguments.decimalSeparatorGiven
                                     ? std::string(".")
                                     : arguments.decimalSeparator;
    const std::optional<std::string> separator = profile::textFromUtf8(written);
    // The first character is compared with the whole word, so "," passes and ",," or ", " does
    // not, while a character of several UTF-8 bytes still counts as one. It must also exist in the
    // text encoding, or the files could not contain it.
    if (written.empty() || profile::firstCharacter(written) != written || !separator) {
        return Checked::failure("--decimal-separator takes one character");
    }
    if (arguments.join) {
        // Returned at once: a join has none of the batch options, and the separator is all it
        // needs besides the name. The separator is passed on in the files' encoding, not in UTF-8.
        return ParsedCommandLine{std::nullopt, JoinOptions{*arguments.join, *separator},
                                 kAllConverted, std::nullopt, std::nullopt};
    }
    if (arguments.design.wanted) {
        return checkDesign(arguments);
    }
    if (arguments.camshaft.file) {
        return checkCamshaft(arguments);
    }
    // Designs and camshafts have returned by now, so these options are left with --card as their
    // one use. --check-card alone does not count, because without lobes there is nothing to phase
    // or centre.
    for (const auto& [text, name] :
         {std::pair{&arguments.card.icl, "--icl"}, std::pair{&arguments.card.lsa, "--lsa"},
          std::pair{&arguments.card.tdc, "--tdc"},
          std::pair{&arguments.card.centreHeight, "--centre-height"}}) {
        if (*text && !arguments.card.wanted) {
            return Checked::failure(std::string(name) + " requires --card or --camshaft");
        }
    }
    batch::BatchOptions options;
    options.files = arguments.files;
    options.outputDir = arguments.outputDir;
    options.decimalSeparator = *separator;
    options.check = arguments.check;
    options.quiet = arguments.quiet;
    options.jobs = arguments.jobs;
    // The order of the next checks is fixed. checkTable comes first since the others ask
    // options.table for angles; checkReading then sets the conventions and the facts;
    // checkResample needs the table settled; checkCard needs both the table and the facts.
    if (std::optional<std::string> problem =
            checkTable(arguments.table, arguments.facts, options)) {
        return Checked::failure(*problem);
    }
    if (std::optional<std::string> problem = checkReading(
            arguments.facts, arguments.card, arguments.table.resample.has_value(), options)) {
        return Checked::failure(*problem);
    }
    if (std::optional<std::string> problem = checkResample(arguments, options)) {
        return Checked::failure(*problem);
    }
    if (cardMode(arguments.card)) {
        if (std::optional<std::string> problem = checkCard(arguments, options)) {
            return Checked::failure(*problem);
        }
        return ParsedCommandLine{std::move(options), std::nullopt, kAllConverted, std::nullopt,
                                 std::nullopt};
    }
    // Only a plain split writes files: --check just reads, and every reporting mode has set
    // options.facts. Halves are named after the file without its extension, so "a.txt" and "a.dat"
    // sent to one place would overwrite each other, and the run is refused before any work starts.
    const bool writes = !options.check && !options.facts;
    if (const auto clash =
            writes ? batch::findNameClash(options.files, options.outputDir) : std::nullopt) {
        return Checked::failure(clash->first + " and " + clash->second +
                                " would write the same .OPN and .CLS files");
    }
    return ParsedCommandLine{std::move(options), std::nullopt, kAllConverted, std::nullopt,
                             std::nullopt};
}

// The options checked first, then the files: a value that is no number takes the place of the
// files it stood before ("--step FILE"), and its option says what it takes.
Checked checkArguments(const Arguments& arguments) {
    Checked checked = checkOptions(arguments);
    // Each mode listed here brings its own input or needs none, so an empty FILE list is right for
    // it. A new mode of that kind has to join the list, or it would always end in "FILE is
    // required".
    if (checked && !arguments.join && !arguments.facts.outline && !arguments.facts.convert &&
        arguments.facts.polydyne.empty() && !cardMode(arguments.card) && !arguments.design.wanted &&
        !arguments.camshaft.file && arguments.files.empty()) {
        return Checked::failure("FILE is required");
    }
    return checked;
}

} // namespace

ParsedCommandLine parseCommandLine(std::vector<std::string> arguments, std::ostream& out,
                                   std::ostream& err) {
    CLI::App app("", "lift-split");
    Arguments parsed;
    // `parsed` is filled by reference during app.parse, so it has to exist before the options are
    // defined and must not be moved until parsing is done.
    defineOptions(app, parsed);
    std::reverse(arguments.begin(), arguments.end()); // CLI11 takes them last first
    // The first word must be the program's name, so the list may not be empty. {"lift-split",
    // "-q", "a.txt"} is reversed to {"a.txt", "-q", "lift-split"}, and dropping the last word
    // leaves what CLI11 expects.
    arguments.pop_back();                             // without the program's name
    try {
        app.parse(arguments);
    } catch (const CLI::CallForHelp& help) {
        return {std::nullopt, std::nullopt, app.exit(help, out, err), std::nullopt, std::nullopt};
    } catch (const CLI::CallForVersion& version) {
        return {std::nullopt, std::nullopt, app.exit(version, out, err), std::nullopt,
                std::nullopt};
    } catch (const CLI::ParseError& error) {
        return usageError(err, error.what());
    }
    // Known only after parsing, and checkArguments depends on it. The count covers -d as well,
    // since both names belong to one option.
    parsed.decimalSeparatorGiven = app.count("--decimal-separator") > 0;
    Checked checked = checkArguments(parsed);
    // Here every message from the checks gets its common form, the program's name in front and the
    // pointer to --help behind, which is why the check functions return bare sentences.
    return checked ? *std::move(checked) : usageError(err, checked.error());
}
