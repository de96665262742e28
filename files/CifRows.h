// The values of one CIF structure read into a CifStructure, category by
// category: title, space group, cell, symmetry operations, atom sites and
// anisotropic rows, with the values and repeats that cannot stand refused.
// The walk over the document (CifStructure.cpp) hands it what it meets.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Model.h"
#include "files/CifStructure.h"
#include "files/CifSyntax.h"
#include "files/CifTags.h"

namespace ovalyx {

// The values of a loop, or of a category given as items (a loop of one
// row), as the import reads them.
struct CifLoopView {
    std::size_t line = 0;      // where the loop is named: its tag of the role it is read for
    std::size_t loopLine = 0;  // of its loop_
    std::vector<std::string> tags;  // as the file writes them
    std::vector<std::string> keys;  // CifTagKey of each
    std::vector<std::size_t> tagLines;
    // The loop's own values in the document, or `owned`; never copied, so
    // that a loop of millions of values costs no second copy.
    std::span<const CifValue> values;
    std::vector<CifValue> owned;
    bool items = false;

    CifLoopView() = default;
    // Moved, `values` stays with `owned`; a copy would look at the original's.
    CifLoopView(CifLoopView&&) = default;
    CifLoopView& operator=(CifLoopView&&) = default;
    CifLoopView(const CifLoopView&) = delete;
    CifLoopView& operator=(const CifLoopView&) = delete;

    void own(std::vector<CifValue> v) {
        owned = std::move(v);
        values = owned;
    }
    // The column of the first tag with one of `names`.
    std::optional<std::size_t> column(std::initializer_list<std::string_view> names) const;
    std::size_t rowCount() const { return (values.size() + tags.size() - 1) / tags.size(); }
    // The values of row r (the last may be short).
    std::span<const CifValue> row(std::size_t r) const;
};

class CifRows {
public:
    // Reads into `structure`; the first value that cannot stand sets
    // `refusal`, after which nothing more is read.
    CifRows(CifStructure& structure, std::optional<CifRefusal>& refusal);
    ~CifRows();

    // Past "#===END" a further part of the structure gives its values anew.
    void endPart();
    // A new data block starts a structure from nothing.
    void startAfresh();

    // A title, space group, cell or symmetry item.
    void item(const CifItem& item, const std::string& key, const TagUse& use);
    // Title, space group or cell tags in a loop: each row gives the value
    // again, as a repeated tag does.
    void itemsInLoop(const CifLoopView& view);
    void symmetryLoop(const CifLoopView& view, std::size_t column);
    // A loop of atom sites, or a site given as items; `common` are the
    // atom-site items beside a loop, a value of every row.
    void atomSites(const CifLoopView& view, const CifLoopView& common);
    void anisoRows(const CifLoopView& view);
    // Once everything is read: an atom given two sets of Uij.
    void finish();

private:
    struct Given;
    void refuse(std::size_t line, std::string what, std::string why);
    void itemValue(const std::string& key, std::string_view tag, std::size_t line, const CifValue& v,
                   const TagUse& use);
    void noteItem(const std::string& key, std::string_view tag, std::size_t line, const std::string& value,
                  const std::string& stored);
    bool refuseJoined(std::string_view tag, const CifValue& v);
    bool refuseJoinedColumns(const CifLoopView& view);
    bool refuseRepeatedTag(const CifLoopView& view);
    bool refuseUnheld(const CifLoopView& view, std::size_t column, const CifValue& v, bool name);
    void refuseAtomSitesWithoutPlaces(const CifLoopView& view,
                                      const std::array<std::optional<std::size_t>, AtomColumn::Count>& cols);
    void refuseSecondLoop(const std::string& what, const std::string& needs, std::size_t earlier, std::size_t second);
    CifLoopView withCommonValues(const CifLoopView& view, const CifLoopView& items);
    void atomLoop(const CifLoopView& view);
    void noteIncompleteRow(const CifLoopView& view);
    void symmetryItem(const CifValue& v, std::size_t line);
    void takeOperations(const std::vector<std::string>& operations, std::size_t line);
    std::vector<std::string> operationKeys(const std::vector<std::string>& operations);

    CifStructure& structure_;
    std::optional<CifRefusal>& refusal_;
    std::unique_ptr<Given> given_;
    std::unique_ptr<Model> scratch_;  // where repeated operations are read to be compared
};

}  // namespace ovalyx
