#pragma once
// Tile patterns drawn as text grids. A level designer draws a pattern in a text editor, one
// character per cell; the asset catalogue reads the file as a stored object template, so a pattern
// is loaded, listed and copied like any .prefab.json template (which keep working beside them).
//
// A pattern: "<Name>.pattern.txt" anywhere under assets/. Its root object is named <Name>.
//
//     // Lines starting with "//" are comments (in the header only: "#" is a fine cell).
//     type: Easy                 header: "field: value", one field of the legend's root component
//     enemyType: Easy            per line; the value is JSON, or a bare word read as a text
//     enemyCount: 0
//     gridZ: 7                   the legend's "rows" field: must equal the number of grid lines
//     topEntrances: 31           masks are plain integers (bit c = column c, counted from the left)
//     bottomEntrances: 31
//     grid:                      everything below is the grid, one line per row, no blank lines
//     ##G##                      first line: the far edge (the side the next pattern joins)
//     #P#C#
//     ##S##                      last line: the near edge (where a character enters)
//
// Every grid line has the same width (the pattern's columns). Trailing spaces and a blank last line
// are ignored; any other character must be in the legend.
//
// The legend: "<Anything>.legend.txt" in the pattern's folder, or else in the nearest folder above
// it (one legend per folder, two are an error; a sub-folder may bring its own). It says what a
// character builds:
//
//     root: Pattern              the component type every pattern root carries
//     rows: gridZ                the header field that counts the grid lines
//     cell: 1                    edge of one cell in scene units, along x and z
//     // one line per cell character: the character, then the templates stacked in that cell
//     . -                        "-": an empty cell (a pit)
//     # tiles/tiles/Floor
//     P tiles/tiles/Floor tiles/tiles/Pot
//     > tiles/traps/SlidingGround {"components": [{"type": "SlidingGround", "direction": 1}]}
//
// A template may be followed by a JSON object of instance keys that replace the template's (as in
// a scene's template instance: "name", "tag", "components", "overrides", ...). Each template of a
// cell becomes a child of the pattern root, named as its template, in grid order (row by row, left
// to right, the templates of a cell in legend order).
//
// Placement, in the root's space: the cell of row r (0 = first grid line) and column c of a grid of
// R rows and W columns stands at x = (W / 2 - c) * cell, y = 0, z = (r - R / 2) * cell, with whole-
// number halves: the root stands on the middle cell, or for an even count on the cell just before
// the middle, so that patterns of odd and even lengths laid end to end keep their cells on one grid.
// The first line lies towards -z and the first column towards +x, so a pattern turned half a turn
// about y reads as drawn when +z is up the screen and +x to the right.
//
// Errors: a broken pattern or legend is a DataError "file:line:column: problem" (a header or legend
// line that is not UTF-8 text among them); the catalogue logs it and leaves that one pattern out
// (loadAll goes on with the others).
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Template.h"

namespace engine {

/// One legend file, read.
struct GridLegend {
    struct Stacked {
        std::string templatePath;
        nlohmann::json instanceKeys;  // an object, possibly empty
    };
    std::string file;
    std::string rootType;
    std::string rowsField;
    float cellSize = 1.0f;
    std::map<char, std::vector<Stacked>> cells;  // an empty list: an empty cell

    /// Throws DataError naming `file`, the line and the column.
    static GridLegend parse(std::string_view text, const std::string& file);
};

class GridPatternLoader {
public:
    /// Reads a pattern's text into a template description (the root object of a .prefab.json).
    /// `name` names the root; `file` is used in error messages. Throws DataError.
    static nlohmann::json parse(std::string_view text, const GridLegend& legend, const std::string& name,
                                const std::string& file);
};

}  // namespace engine
