/*
 * Supplies the explanatory rows that a fresh ParamForm starts with and that New restores, returned
 * as a new vector callers may change freely.
 */
#include "editors/logic/ParamForm.h"

namespace ovalyx {

std::vector<std::string> ParamSymmetryListDesignRows() {
    return {
        "Equivalent position transformations in matrix form,",
        "  T1       R11  R12  R13     x       Transformed x",
        "( T2 ) + ( R21  R22  R23 ) ( y ) = ( Transformed y )",
        "  T3       R31  R32  R33     z       Transformed z",
        "will be listed in the order",
        "  T1  R11 R12 R13    T2  R21 R22 R23    T3  R31 R32 R33",
    };
}

}  // namespace ovalyx
