#pragma once
// What the fuzz targets share: a private folder for the files an input becomes, and the road of
// a map through the viewer: loaded by the map control, its whole model dumped, one frame drawn,
// and drawn again as the editor draws it.

#include <string>
#include <string_view>

namespace fuzzing {

// A folder of this process's own, made on first use under TMPDIR and removed when the process
// ends normally; its path ends in a slash. A crash or a timeout leaves it behind (libFuzzer ends
// those with _Exit), which is why fuzz.sh points TMPDIR at a folder it clears.
const std::string& PrivateFolder();
// Writes `bytes` to `relative` in the private folder, replacing the file, and returns its path.
// A file that cannot be written raises, which ends the run.
std::string WriteFile(const std::string& relative, std::string_view bytes);
// Copies every file of the project's test data whose extension is `extension` into the private
// folder: beside each other when `flat`, else in the folders they have in the test data.
void CopyTestData(const std::string& extension, bool flat);
// Loads the map through the map control with the private folder as its asset root, dumps
// whatever model the load left (a failed load keeps what was read before the error) and draws
// one frame with SDL's software renderer; then has the renderer that draws as the editor read it
// and draw it through two views. The reader's own errors are expected; anything else escapes and
// is a finding.
void LoadDumpAndDraw(const std::string& mapFile);

} // namespace fuzzing
