// Import of a structure from a CIF file into the Parameters form, which is
// then interpreted into the model. README.md ("Importing and saving") says
// what is read and what refuses a file; HACKING.md how the import is built.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

#include "core/Model.h"
#include "editors/logic/ParamForm.h"
#include "files/FileEncoding.h"

namespace ovalyx {

// Asked before the several-structures question so that the window shows the
// values read so far, which the form holds by then. May be empty.
using FormRepaint = std::function<void()>;

// A CIF of a structure the program can hold is far smaller; a larger stream
// is refused rather than read into memory whole.
inline constexpr std::size_t MaxCifFileBytes = 128u * 1024u * 1024u;

// The longest line the import takes, in characters. A CIF line holds at
// most 2048, but a row ending in a megabyte of digits still imports and
// shows within a second; a longer line outside a text field refuses the
// file, since shown in the form it would hold the window for seconds.
inline constexpr std::size_t MaxCifLineLength = MaxFileLineLength;

// Imports from a stream; fileName (without folder) goes to CurrentFileName.
// False, with a message and nothing changed (the form included), when the
// file is refused; otherwise the form holds the file's text, interpreted or,
// when it cannot be read, waiting to be mended with the structure held
// before left as it was.
bool ImportCif(Model& m, ParamForm& form, std::istream& in, const std::string& fileName,
               const FormRepaint& repaintForm = {});

// Imports the file at `path`; false, with a message and nothing changed,
// when it cannot be opened or read or is refused (as above).
bool ImportCifFile(Model& m, ParamForm& form, const std::string& path, const FormRepaint& repaintForm = {});

}  // namespace ovalyx
