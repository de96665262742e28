// A new user's Grow: import a CIF, Quick Start, Choose > Grow and OK on
// what the dialog offers. The selection must become the bonded set of what
// was selected, as a brute-force walk over every operation and every
// translation from -4 to +4 finds it; and so after Choose Unit Cell, whose
// temporary centre atom must leave no trace in the run the dialog offers.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/Menu.h"
#include "app/WindowIntro.h"
#include "core/SelectedList.h"
#include "program/ProgramDriving.h"

using namespace ovalyx;

using test::Click;
using test::Start;
using test::Tool;

namespace {

// Three atoms in P -1: C1 sits across the a face from C2, and C3 bonds to
// its own inverse across the centre at 1/2, 1/2, 1/2. The bonds are 1.2 to
// 1.42 Å, the next contact 2.2 Å. Growing from the three home images needs
// images of C1 below code 155501 and of C3 above 355501 as origins.
const char TriclinicCif[] =
    "data_grow\n"
    "_symmetry_space_group_name_H-M 'P -1'\n"
    "_cell_length_a 6.0\n"
    "_cell_length_b 7.0\n"
    "_cell_length_c 8.0\n"
    "_cell_angle_alpha 85\n"
    "_cell_angle_beta 95\n"
    "_cell_angle_gamma 100\n"
    "loop_\n"
    "_symmetry_equiv_pos_as_xyz\n"
    "'x, y, z'\n"
    "'-x, -y, -z'\n"
    "loop_\n"
    "_atom_site_label\n"
    "_atom_site_type_symbol\n"
    "_atom_site_fract_x\n"
    "_atom_site_fract_y\n"
    "_atom_site_fract_z\n"
    "_atom_site_U_iso_or_equiv\n"
    "C1 C 0.99 0.40 0.40 0.03\n"
    "C2 C 0.19 0.40 0.40 0.03\n"
    "C3 C 0.42 0.45 0.46 0.03\n";

struct Place {
    double x[3];
};

bool Same(const Place& p, const Place& q) {
    for (int k = 0; k < 3; ++k)
        if (std::fabs(p.x[k] - q.x[k]) >= 0.001) return false;
    return true;
}

std::vector<Place> Listed(const Model& m) {
    std::vector<Place> places;
    for (std::int64_t k = 1; k <= m.ListCount; ++k)
        places.push_back({{m.ListXYZ(1, k), m.ListXYZ(2, k), m.ListXYZ(3, k)}});
    return places;
}

// The bonded set of `start`: every image of every atom under every
// operation, shifted by -4 to +4 cells along each axis, that lies within
// `reach` Å of a place of the set, until no place is added.
std::vector<Place> BondedSet(const Model& m, std::vector<Place> set, double reach) {
    std::vector<Place> images;
    for (std::int64_t n = 1; n <= m.AtomCount; ++n)
        for (std::int64_t s = 1; s <= m.SymCount; ++s) {
            double y[3];
            for (int i = 1; i <= 3; ++i) {
                y[i - 1] = m.SymTrans(i, s);
                for (int j = 1; j <= 3; ++j) y[i - 1] += double(m.AtomXYZ(j, n)) * m.SymRot(j, i, s);
            }
            for (int a = -4; a <= 4; ++a)
                for (int b = -4; b <= 4; ++b)
                    for (int c = -4; c <= 4; ++c) images.push_back({{y[0] + a, y[1] + b, y[2] + c}});
        }
    for (std::size_t k = 0; k < set.size(); ++k)
        for (const Place& q : images) {
            double d[3], d2 = 0.0;
            for (int i = 0; i < 3; ++i) d[i] = q.x[i] - set[k].x[i];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) d2 += d[i] * double(m.MetricTensor(i + 1, j + 1)) * d[j];
            const double dist = std::sqrt(d2);
            if (!(dist > 0.0001 && dist < reach)) continue;
            bool known = false;
            for (const Place& p : set) known = known || Same(p, q);
            if (!known) set.push_back(q);
        }
    return set;
}

// Every place of `want` listed, and nothing else.
void ExpectSamePlaces(const std::vector<Place>& listed, const std::vector<Place>& want) {
    EXPECT_EQ(listed.size(), want.size());
    for (const Place& w : want) {
        bool found = false;
        for (const Place& l : listed) found = found || Same(l, w);
        EXPECT_TRUE(found) << w.x[0] << ", " << w.x[1] << ", " << w.x[2];
    }
}

template <class Control = QPushButton>
Control* Find(QWidget* window, const char* name) {
    return window ? window->findChild<Control*>(QString::fromLatin1(name)) : nullptr;
}

struct NewUser {
    test::TestApp t;

    explicit NewUser(const QString& cif) {
        t.app->Event_Opening();
        t.app->introWindow()->PushButton1->click();
        t.openAnswers = {cif};
        t.app->MenuInstance().item(QStringLiteral("ParametersImportCIF"))->trigger();
        Click(Tool(t, ToolWindow::Param), "PushButton2");  // Close interprets the form
    }
    Model& m() { return t.m(); }

    void quickStart() {
        t.messages.answers = {3};  // Quick Start's "OK"
        Click(&t.main(), "PushButtonQuick");
    }
    // Choose > Grow: the run dialog's origin run as it opens.
    std::vector<std::string> openGrow() {
        Click(&t.main(), "PushButtonChoose");
        Click(Tool(t, ToolWindow::Choose), "PushButton7");
        QWidget* w = Tool(t, ToolWindow::ORGTAR);
        EXPECT_NE(w, nullptr);
        std::vector<std::string> run;
        for (const char* f : {"TextField1", "TextField2"})
            if (auto* field = Find<QLineEdit>(w, f)) run.push_back(field->text().toStdString());
        return run;
    }
    // OK on the dialog as it stands; the selection must become the bonded
    // set of what was selected, at the dialog's maximum distance.
    // Returns the number of places before and after.
    std::pair<std::size_t, std::size_t> growAndCompare(const char* typedDistance = nullptr) {
        QWidget* w = Tool(t, ToolWindow::ORGTAR);
        auto* field = Find<QLineEdit>(w, "TextField5");
        if (!field) {
            ADD_FAILURE() << "no Grow dialog";
            return {};
        }
        if (typedDistance) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, QString::fromLatin1(typedDistance));
        }
        const std::vector<Place> before = Listed(m());
        t.messages.shown.clear();
        Click(w, "PushButton1");
        EXPECT_TRUE(t.messages.shown.empty()) << t.messages.shown.front().message;
        const std::vector<Place> want = BondedSet(m(), before, m().SearchMaxDistance);
        EXPECT_LT(want.size(), static_cast<std::size_t>(MaxListAtoms));  // the list never filled
        ExpectSamePlaces(Listed(m()), want);
        return {before.size(), want.size()};
    }
    // Distances, OK on the run it offers: rows, no refusal.
    void distancesOnTheOfferedRun() {
        t.messages.shown.clear();
        Click(&t.main(), "PushButtonDistances");
        Click(Tool(t, ToolWindow::ORGTAR), "PushButton1");
        EXPECT_TRUE(t.messages.shown.empty()) << t.messages.shown.front().message;
        EXPECT_GT(test::Rows(t.main().report()).size(), 1u);
    }
    void chooseUnitCell() {
        Click(&t.main(), "PushButtonChoose");
        Click(Tool(t, ToolWindow::Choose), "PushButton8");
        Click(Tool(t, ToolWindow::Cell), "PushButton1");
    }
};

// The places before and after each Grow of the walk.
using Sizes = std::vector<std::pair<std::size_t, std::size_t>>;

Sizes Walk(const QString& cif) {
    Sizes sizes;
    {
        SCOPED_TRACE("Quick Start, Grow on the offered run");
        NewUser u(cif);
        u.quickStart();
        const std::int64_t n = u.m().AtomCount;
        EXPECT_EQ(u.openGrow(), (std::vector<std::string>{"155501", std::to_string(n * 100000 + 55501)}));
        sizes.push_back(u.growAndCompare());
        // The run is kept as it was offered, and Distances can use it.
        EXPECT_EQ(u.openGrow(), (std::vector<std::string>{"155501", std::to_string(n * 100000 + 55501)}));
        u.distancesOnTheOfferedRun();
    }
    {
        SCOPED_TRACE("Quick Start, Grow at 1.7");
        NewUser u(cif);
        u.quickStart();
        u.openGrow();
        sizes.push_back(u.growAndCompare("1.7"));
        EXPECT_EQ(u.m().SearchMaxDistance, 1.7f);
    }
    {
        SCOPED_TRACE("Choose Unit Cell, Grow on the offered run");
        NewUser u(cif);
        u.quickStart();
        const std::vector<std::string> offered = u.openGrow();
        u.t.messages.shown.clear();
        u.chooseUnitCell();
        EXPECT_TRUE(u.t.messages.shown.empty());
        EXPECT_EQ(u.openGrow(), offered);
        sizes.push_back(u.growAndCompare());
    }
    return sizes;
}

}  // namespace

TEST(GrowFromTheOfferedRun, ThreeAtomsInPMinus1) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grow.cif"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(TriclinicCif);
    file.close();
    // Two dimers of six places each; the unit cell holds parts of more.
    const Sizes sizes = Walk(path);
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0], std::make_pair(std::size_t{3}, std::size_t{12}));
    EXPECT_EQ(sizes[1], std::make_pair(std::size_t{3}, std::size_t{12}));
    EXPECT_GT(sizes[2].second, sizes[2].first);
}

TEST(GrowFromTheOfferedRun, PublishedStructure) {
    const Sizes sizes = Walk(QStringLiteral(OVALYX_TEST_DATA "/cif/paracetamol.cif"));
    // One molecule grows at 2 Å through its hydrogen bonds (26 to 52 places),
    // not at 1.7 Å; the unit cell's places grow too.
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_GT(sizes[0].second, sizes[0].first);
    EXPECT_EQ(sizes[1].second, sizes[1].first);
    EXPECT_GT(sizes[2].second, sizes[2].first);
}
