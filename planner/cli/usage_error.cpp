/*
 * Turns a CLI11 parse error into a message that names the culprit, followed by a hint on which
 * help to read. usage_message picks the wording by the error's type and by what the parser left
 * over, and the helpers find the offending argument and the verbs that would take it. They read
 * the parse state kept in the program, so it must be the same object that raised the error, with
 * the same arguments.
 */
#include "planner/cli/usage_error.h"

#include <algorithm>
#include <vector>

#include "planner/inputs/typed_value.h"

namespace tarnek::planner {
namespace {

// "--r1" of "--r1=.3"; a negative number ("-.3", "-5") is a value, not an option.
std::string option_name(const std::string& argument) {
    // An empty result means "not an option" to the callers; a lone "-" counts as a value too.
    if (argument.size() < 2 || argument[0] != '-') return "";
    if ((argument[1] >= '0' && argument[1] <= '9') || argument[1] == '.') return "";
    // Without a '=' find gives npos, and substr then keeps the whole argument.
    return argument.substr(0, argument.find('='));
}

std::string verb_list(const CLI::App& program) {
    std::string list;
    // An empty filter asks CLI11 for all declared subcommands; the call without an argument gives
    // only those met on the command line.
    const std::vector<const CLI::App*> verbs = program.get_subcommands({});
    for (std::size_t i = 0; i < verbs.size(); ++i) {
        // Three names read "a, b or c", two read "a or b", and one stands alone.
        list += i == 0 ? "" : i + 1 == verbs.size() ? " or " : ", ";
        list += verbs[i]->get_name();
    }
    return list;
}

// The verbs, other than `verb`, that take the option.
std::vector<std::string> verbs_with(const CLI::App& program, const CLI::App* verb,
                                    const std::string& name) {
    // The no-throw lookup gives a null pointer for an option a verb lacks, where get_option would
    // throw.
    std::vector<std::string> names;
    for (const CLI::App* other : program.get_subcommands({}))
        if (other != verb && other->get_option_no_throw(name) != nullptr)
            names.push_back(other->get_name());
    return names;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : i + 1 == words.size() ? " and " : ", ") + words[i];
    return text;
}

// The first extra argument, in the order given; options before values.
std::string culprit(const CLI::App& verb, std::span<const std::string> arguments) {
    // What CLI11 could not place comes from remaining(), but the order is taken from the command
    // line. With extras 5 and --bogus the first pass skips 5 and returns --bogus, since a stray
    // value is often just what followed an unknown option.
    const std::vector<std::string> extras = verb.remaining();
    const auto extra = [&](const std::string& argument) {
        return std::find(extras.begin(), extras.end(), argument) != extras.end();
    };
    for (const std::string& argument : arguments)
        if (extra(argument) && !option_name(argument).empty()) return argument;
    for (const std::string& argument : arguments)
        if (extra(argument)) return argument;
    // Reached when no argument equals an extra word for word; the result is empty if there are no
    // extras at all.
    return extras.empty() ? "" : extras.front();
}

std::string extras_message(const CLI::App& program, std::span<const std::string> arguments) {
    const std::vector<CLI::App*> parsed = program.get_subcommands();
    // Without a parsed verb the program itself is searched for extras, and verb_name stays empty
    // so that the messages leave the verb out.
    const CLI::App* verb = parsed.empty() ? &program : parsed.front();
    const std::string argument = culprit(*verb, arguments);
    const std::string name = option_name(argument);
    const std::string verb_name = verb == &program ? "" : verb->get_name();
    if (name.empty()) return "unexpected argument \"" + argument + "\" (options are --NAME VALUE)";
    // An option known elsewhere gets the more helpful message: one other verb gives "(n takes
    // it)", two give "(power and n take it)".
    const std::vector<std::string> others = verbs_with(program, verb, name);
    if (!verb_name.empty() && !others.empty())
        return name + " is not an option of " + verb_name + " (" + joined(others) +
               (others.size() == 1 ? " takes" : " take") + " it)";
    return "unknown option " + name + (verb_name.empty() ? "" : " for " + verb_name);
}

}  // namespace

// The branches run from the most telling cause to the least, and the last one passes CLI11's own
// text through. Their order matters, because leftover arguments win over whatever error was
// raised.
std::string usage_message(const CLI::App& program, const CLI::ParseError& error,
                          std::span<const std::string> arguments) {
    const std::vector<CLI::App*> parsed = program.get_subcommands();
    const std::string help = parsed.empty()
                                 ? "tarnek-plan --help"
                                 : "tarnek-plan " + parsed.front()->get_name() + " --help";
    // CLI11 checks required options before extras; a misplaced option is the
    // likelier cause of both, so it is named first.
    const bool extras = !parsed.empty() && !parsed.front()->remaining().empty();
    std::string message;
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr || extras) {
        message = extras_message(program, arguments);
    } else if (parsed.empty() && dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        // No verb: the first argument was an option CLI11 could not place.
        const auto option =
            std::find_if(arguments.begin(), arguments.end(),
                         [](const std::string& a) { return !option_name(a).empty(); });
        // For "--r1 .3" with no verb the message names --r1 and lists the verbs; with no option
        // among the arguments it only asks for a verb.
        message = option != arguments.end()
                      ? "unknown option " + option_name(*option) +
                            " (a verb comes first: " + verb_list(program) + ")"
                      : "a verb is needed: " + verb_list(program);
    } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        // CLI11 says "--r1: 1 required TEXT missing".
        const std::string what = error.what();
        const std::size_t colon = what.find(':');
        // The example becomes "--r1 needs a value". Text that does not begin with an option name
        // is kept as it is.
        message = colon != std::string::npos && what.rfind("--", 0) == 0
                      ? what.substr(0, colon) + " needs a value"
                      : what;
    } else if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
        // CLI11 says "Could not convert: --threads = x".
        const std::string what = error.what();
        const std::size_t name = what.find("--");
        // The search for " = " starts at the option name, so an earlier one cannot be taken for
        // the separator; its three characters are skipped to reach the value. If either part is
        // not found, CLI11's text is kept.
        const std::size_t equals = what.find(" = ", name == std::string::npos ? 0 : name);
        message = name != std::string::npos && equals != std::string::npos
                      ? what.substr(name, equals - name) + " " +
                            quote_text(what.substr(equals + 3)) + ": not a valid value"
                      : what;
    } else {
        message = error.what();
    }
    return "tarnek-plan: " + message + "\nRun '" + help + "' for the options.\n";
}

}  // namespace tarnek::planner
