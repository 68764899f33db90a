#pragma once

#include "analysis/FactRow.h"

#include <span>
#include <string>

// The text block's lines of a fact table: what the command prints and Copy gives, the same for
// the facts and the card.
namespace profile {

// `lines` of `table`, each indented by two spaces and ended by "\n": "NAME: ITEM, ITEM END". An
// item is its row's words, its value (shownValue) with its unit where the row's is fixed, and
// " at X" where shown with its position. With `inches`, newtons and megapascals say their
// pound-force and psi beside them.
std::string linesText(const FactTable& table, std::span<const TextLine> lines, bool inches);

// What `line` of `table` says after its name: its items and its end, "ITEM, ITEM END".
std::string lineBody(const FactTable& table, const TextLine& line, bool inches);

// The difference lines of a compared `table`: each run of differing rows on one difference line,
// "  LINE: words D, words D\n".
std::string differencesText(const FactTable& table);

} // namespace profile
