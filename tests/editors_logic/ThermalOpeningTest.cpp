/*
 * Checks how the thermal form is filled from a model, how its text reads back into that model, and
 * how its boxes are sized for a window. The model tests, apart from the one without atoms, start
 * from a fresh two-atom model, so no test sees another's changes. Text goes out through the line
 * writer and the form filler, and one test sends it back through the interpreter to show that
 * nothing is lost on the way.
 */
#include "editors/logic/ThermalOpening.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/Recorders.h"

namespace ovalyx {
namespace {

// The axis lengths are set by hand and one is negative, which no square root would give, so a list
// row showing it must come from the stored value. The second atom has a nine-character name and a
// type code with a fraction to exercise the line format.
std::unique_ptr<Model> twoAtoms() {
    auto m = std::make_unique<Model>();
    m->resetToStartup();
    m->AtomCount = 2;
    m->AtomName(1) = "C1";
    m->AtomName(2) = "O12345678";
    const float c1[7] = {0.01f, 0.02f, 0.03f, -0.004f, 0.0f, 0.00123456f, 9.0f};
    const float o1[7] = {0.05f, 0, 0, 0, 0, 0, 6.6f};
    for (int k = 1; k <= 7; ++k) {
        m->AtomThermal(k, 1) = c1[k - 1];
        m->AtomThermal(k, 2) = o1[k - 1];
    }
    m->AtomAxisLength(1, 1) = 0.1f;
    m->AtomAxisLength(2, 1) = -0.2f;
    m->AtomAxisLength(3, 1) = 0.3f;
    return m;
}

TEST(ThermalOpening, LinesFromTheModel) {
    auto mp = twoAtoms();
    const Model& m = *mp;
    // Five decimals, and more where a value needs them to stay the same.
    EXPECT_EQ(ThermalLine(m, 1), "    C1,  0.01000,  0.02000,  0.03000, -0.00400,  0.00000,  0.00123456, 9");
    // A name longer than six columns is written whole, so it finds its atom again.
    EXPECT_EQ(ThermalLine(m, 2), "O12345678,  0.05000,  0.00000,  0.00000,  0.00000,  0.00000,  0.00000, 6.6");
}

TEST(ThermalOpening, FormFromTheModelOrFromImportedRows) {
    struct Case {
        const char* name;
        std::string cifRows;
        std::string order;
        bool radio1;
        std::string caption;
    };
    const Case cases[] = {
        {"model, empty order", "", "", true, "Anisotropic Thermal Parameters"},
        {"model, stored swapped", "", "11 22 33 23 13 12 ", false, "Anisotropic Thermal Parameters"},
        {"CIF rows, swapped order", "C1 .01 .02 .03 0 0 0\r\n", "11 22 33 23 13 12 ", false,
         "Anisotropic thermal parameters reported as 11 22 33 23 13 12 "},
        {"CIF rows, another order", "C1 .01 .02 .03 0 0 0\r\n", "11 22 33 12 13 23 ", true,
         "Anisotropic thermal parameters reported as 11 22 33 12 13 23 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mp = twoAtoms();
        Model& m = *mp;
        m.CifAnisoText = c.cifRows;
        m.AnisoOrder = c.order;
        ThermalForm f;
        // This marker row tells a refilled list from an untouched one: filling from the model
        // replaces it, while imported rows leave it in place.
        f.ListBox2 = {"earlier row"};
        EXPECT_EQ(FillThermalFormForOpening(m, f), c.caption);
        EXPECT_EQ(f.RadioButton1, c.radio1);
        if (c.cifRows.empty()) {
            EXPECT_EQ(f.TextField1, ThermalLine(m, 1) + "\r\n" + ThermalLine(m, 2) + "\r\n");
            ASSERT_EQ(f.ListBox2.size(), 2u);
            EXPECT_EQ(f.ListBox2[0], "    C1  0.10000 -0.20000  0.30000");
        } else {
            EXPECT_EQ(f.TextField1, c.cifRows);
            EXPECT_EQ(f.ListBox2, std::vector<std::string>{"earlier row"});  // left alone
        }
    }
}

TEST(ThermalOpening, OpeningTextReadsBackToTheSameValues) {
    auto mp = twoAtoms();
    Model& m = *mp;
    test::RecordingMessages messages;
    m.Messages = &messages;
    ThermalForm f;
    FillThermalFormForOpening(m, f);
    ASSERT_TRUE(InterpretThermalForm(m, f));
    EXPECT_TRUE(messages.shown.empty());
    // Every value as it was stored, to the last bit.
    auto before = twoAtoms();
    // Interpreting overwrites the coefficients in m, so the comparison needs a newly built model.
    // Equality is exact: 0.00123456 cut to five decimals would come back as 0.00123 and fail.
    for (int n = 1; n <= 2; ++n)
        for (int k = 1; k <= 7; ++k) EXPECT_EQ(m.AtomThermal(k, n), before->AtomThermal(k, n)) << n << ", " << k;
    EXPECT_EQ(m.AnisoOrder, "11 22 33 12 13 23 ");
}

TEST(ThermalOpening, NoAtomsNoRows) {
    Model m;
    m.resetToStartup();
    ThermalForm f;
    // With no atoms the list must still be cleared, or rows from an earlier opening would remain.
    f.ListBox2 = {"old"};
    FillThermalFormForOpening(m, f);
    EXPECT_TRUE(f.TextField1.empty());
    EXPECT_TRUE(f.ListBox2.empty());
}

TEST(ThermalLayout, RulesForSizes) {
    const struct {
        int w, h;
        int textWidth, textHeight, listLeft, listWidth, listHeight;
    } cases[] = {
        {900, 600, 576, 410, 596, 283, 410},
        {500, 400, 308, 210, 328, 151, 210},
        {64, 64, 16, -126, 36, 7, -126},
    };
    // In each row both heights are the window height less 190, with no lower limit: 64 gives -126.
    // The list starts 20 past the text width and ends 21 short of the window width, as in 596 +
    // 283 = 879 for 900.
    for (const auto& c : cases) {
        const ThermalBoxLayout b = ThermalLayoutForSize(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(b.TextField1Width, c.textWidth);
        EXPECT_EQ(b.TextField1Height, c.textHeight);
        EXPECT_EQ(b.ListBox2Left, c.listLeft);
        EXPECT_EQ(b.ListBox2Width, c.listWidth);
        EXPECT_EQ(b.ListBox2Height, c.listHeight);
    }
}

}  // namespace
}  // namespace ovalyx
