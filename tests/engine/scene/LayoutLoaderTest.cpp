/*
 * Loads JSON layouts and object templates into a scene, then checks what was built and how bad
 * input is refused. Two components declared here register their fields and methods by name, so the
 * JSON can set them and the tests can read them back as plain members. A template has to be given
 * to the scene, as source text or through a folder, before a layout or an Instantiate call asks
 * for it. The refusal tests catch LayoutError and look into its text, because the file, object
 * path and field named there are part of the contract.
 */
#include "engine/platform/BoundedFile.h"
#include "engine/services/LogCapture.h"
#include "engine/services/TempDir.h"
#include "support/WorldFixture.h"

#include <stdlib.h>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gmock/gmock.h>

namespace pp::test {
namespace {

// The namespaces close right after this enum because EnumNames belongs to pp and cannot be
// specialised from inside pp::test. The specialisation must also come before Configured registers
// its look field.
enum class Look { Plain, Striped, Dotted };
}  // namespace
}  // namespace pp::test
namespace pp {
template <>
struct EnumNames<test::Look> {
    // A name's index is the enumerator's value, so "dotted" at index 2 loads as Look::Dotted. Keep
    // the order in step with the enum. The number 3 has no name here and is refused as out of
    // range.
    static constexpr std::array<std::string_view, 3> names{"plain", "striped", "dotted"};
};
}  // namespace pp
namespace pp::test {
namespace {

// Target for field loading, with members of many different types. The initial values differ from
// what the tests put in the JSON, so a field the loader skipped shows up as a failed check.
class Configured : public Behaviour {
  public:
    int count = 0;
    float speed = 0;
    bool on = false;
    std::string label;
    glm::vec3 offset{0};
    glm::vec4 colour{0};
    std::vector<int> list;
    // Given in JSON as a list of object paths, and filled with the transforms of those objects in
    // the same order.
    std::vector<Transform*> points;
    // Set from a template name rather than a path, and points at the template's prototype, not at
    // an object placed in the scene.
    SceneObject* bag = nullptr;
    // The JSON names an object, but the pointer goes to that object's Configured component. An
    // object without one is an error.
    Configured* other = nullptr;
    Look look = Look::Plain;
    // These strings are the keys a layout must use, and they come back in error messages as
    // "Configured.count" and the like, so renaming one breaks both the JSON and the expected texts
    // below.
    static void RegisterFields(FieldList& f) {
        f.Add("count", &Configured::count)
            .Add("look", &Configured::look)
            .Add("speed", &Configured::speed, "m/s")
            .Add("on", &Configured::on)
            .Add("label", &Configured::label)
            .Add("offset", &Configured::offset)
            .Add("colour", &Configured::colour)
            .Add("list", &Configured::list)
            .Add("points", &Configured::points)
            .Add("bag", &Configured::bag)
            .Add("other", &Configured::other);
    }
};
PP_REGISTER_COMPONENT(Configured);

// Records which of its methods were called, so a test can tell whether a call bound by name
// reached the right method, with the right argument, on the right instance.
class Clicker : public Behaviour {
  public:
    // Grows by one line per call, in call order. Each instance has its own list, which is how a
    // call that went to the prototype instead of its clone is noticed.
    std::vector<std::string> got;
    MethodCall onClick;
    std::vector<MethodCall> more;
    void Plain() { got.push_back("plain"); }
    void WithInt(int n) { got.push_back("int " + std::to_string(n)); }
    void WithText(const std::string& t) { got.push_back("text " + t); }
    // Add makes the calls loadable as fields, while Method makes a member function a possible
    // target by name. A name not listed here is refused, and so is text given to WithInt.
    static void RegisterFields(FieldList& f) {
        f.Add("onClick", &Clicker::onClick)
            .Add("more", &Clicker::more)
            .Method("Plain", &Clicker::Plain)
            .Method("WithInt", &Clicker::WithInt)
            .Method("WithText", &Clicker::WithText);
    }
};
PP_REGISTER_COMPONENT(Clicker);

class LayoutLoading : public WorldFixture {};

TEST_F(LayoutLoading, BindsCallsToOperationsByNameAndFollowsClones) {
    // The target "." means the object that holds the component, so its meaning has to move along
    // when the template is cloned.
    scene().AddTemplateSource("Panel", R"({"name": "Panel", "components": [{"type": "Clicker",
        "onClick": {"target": ".", "component": "Clicker", "method": "WithInt", "arg": 3}}]})");
    LoadLayout(R"({"objects": [{"name": "Ui", "components": [{"type": "Clicker",
        "onClick": {"target": "/Ui", "component": "Clicker", "method": "Plain"},
        "more": [{"target": ".", "component": "Clicker", "method": "WithText", "arg": "go"}]}]}]})");
    auto* ui = scene().Find("/Ui")->GetComponent<Clicker>();
    ui->onClick();
    ui->more[0]();
    EXPECT_EQ(ui->got, (std::vector<std::string>{"plain", "text go"}));
    // If the clone's call still pointed at the prototype, "int 3" would land in the prototype's
    // list. The last two checks cover both sides: the copy has the entry and the prototype has
    // none.
    SceneObject* panel = scene().Instantiate(*scene().LoadTemplate("Panel"));
    auto* copy = panel->GetComponent<Clicker>();
    copy->onClick();
    EXPECT_EQ(copy->got, std::vector<std::string>{"int 3"});
    EXPECT_TRUE(scene().LoadTemplate("Panel")->GetComponent<Clicker>()->got.empty());
}

TEST_F(LayoutLoading, SetsEveryKindOfFieldAndResolvesReferencesAfterAllObjectsExist) {
    scene().AddTemplateSource("Bag", R"({"name": "Bag", "tag": "Trash"})");
    // A comes first but refers to /B and its children, which do not exist yet when A is read, so
    // references can only be resolved once the whole tree is built. B is inactive, so the lookup
    // must find inactive objects too.
    LoadLayout(R"({"objects": [
        {"name": "A", "position": [1, 2, 3], "components": [{"type": "Configured",
            "count": 7, "speed": 2.5, "on": true, "label": "hi", "offset": [0, 1, 0], "colour": "#ff0000",
            "list": [1, 2], "points": ["/B/P1", "/B/P2"], "look": "dotted", "bag": {"template": "Bag"}, "other": "/B"}]},
        {"name": "B", "active": false, "components": [{"type": "Configured"}],
         "children": [{"name": "P1"}, {"name": "P2", "position": [0, 0, 5]}]}]})");
    auto* a = scene().Find("/A")->GetComponent<Configured>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->count, 7);
    EXPECT_FLOAT_EQ(a->speed, 2.5f);
    EXPECT_TRUE(a->on);
    EXPECT_EQ(a->label, "hi");
    EXPECT_EQ(a->offset, glm::vec3(0, 1, 0));
    // The six hex digits give no alpha, which then becomes 1. The red part ff is 255 of 255, hence
    // 1, and the other two are 0.
    EXPECT_EQ(a->colour, glm::vec4(1, 0, 0, 1));
    EXPECT_THAT(a->list, ::testing::ElementsAre(1, 2));
    EXPECT_EQ(a->look, Look::Dotted);
    ASSERT_EQ(a->points.size(), 2u);
    // P2 is the second path and the only one of the two with a position of its own, so this also
    // proves that the list kept its order.
    EXPECT_EQ(a->points[1]->Position(), glm::vec3(0, 0, 5));
    ASSERT_NE(a->bag, nullptr);
    EXPECT_EQ(a->bag->tag, "Trash");
    EXPECT_TRUE(a->bag->IsPrototype());
    EXPECT_EQ(a->other, scene().Find("/B")->GetComponent<Configured>());
    EXPECT_EQ(scene().Find("/A")->GetTransform().Position(), glm::vec3(1, 2, 3));
}

TEST_F(LayoutLoading, TemplateInstanceWithOverrides) {
    scene().AddTemplateSource("Pool", R"({"name": "Pool", "components": [{"type": "Configured", "count": 1}],
        "children": [{"name": "Water", "components": [{"type": "Configured", "label": "blue"}]}]})");
    // A key in "set" is a component type on the template's root, or a child's name, a colon and
    // the type. "Water:Configured" thus changes the label of the child Water from "blue" to
    // "green" and leaves the root alone.
    LoadLayout(R"({"objects": [{"template": "Pool", "name": "Pool2", "position": [4, 0, 0],
        "set": {"Configured": {"count": 2}, "Water:Configured": {"label": "green"}}}]})");
    SceneObject* pool = scene().Find("/Pool2");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetComponent<Configured>()->count, 2);
    EXPECT_EQ(scene().Find("/Pool2/Water")->GetComponent<Configured>()->label, "green");
    EXPECT_EQ(scene().LoadTemplate("Pool")->GetComponent<Configured>()->count, 1);  // prototype untouched
}

TEST_F(LayoutLoading, ABehaviourLaidOutSwitchedOffStaysOffAndSoDoItsClones) {
    LoadLayout(
        R"({"objects": [{"name": "Bag", "components": [{"type": "Configured", "enabled": false, "count": 3},
                                                             {"type": "Clicker"}]}]})");
    // The state is read after a frame has passed, so a component that the first frame switched on
    // would be caught as well.
    Frames(1);
    SceneObject* bag = scene().Find("/Bag");
    ASSERT_NE(bag, nullptr);
    EXPECT_FALSE(bag->GetComponent<Configured>()->IsEnabled());
    // Being switched off does not stop the other fields from loading.
    EXPECT_EQ(bag->GetComponent<Configured>()->count, 3);
    EXPECT_TRUE(bag->GetComponent<Clicker>()->IsEnabled());
    SceneObject* copy = scene().Instantiate(*bag);
    EXPECT_FALSE(copy->GetComponent<Configured>()->IsEnabled());
}

TEST_F(LayoutLoading, ABadTemplateIsRefusedAtStartAndNeverThrowsIntoTheGame) {
    // mkdtemp replaces the six X characters in place, so the path has to be a string that can be
    // written to.
    std::string dir = (std::filesystem::temp_directory_path() / "poolpark-templates-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::ofstream(std::filesystem::path(dir) / "Good.json") << R"({"name": "Good"})";
    // The count 1.5 is valid JSON but no integer, so this file fails on its field and not on its
    // syntax.
    std::ofstream(std::filesystem::path(dir) / "Broken.json")
        << R"({"name": "Broken", "components": [{"type": "Configured", "count": 1.5}]})";
    scene().SetTemplateFolder(dir);
    try {
        scene().LoadAllTemplates();
        // ADD_FAILURE lets the test go on, so the folder is still removed at the end. FAIL would
        // return from here.
        ADD_FAILURE() << "a bad template was accepted";
    } catch (const LayoutError& e) {
        EXPECT_NE(std::string(e.what()).find("Broken.json: /Broken: Configured.count"), std::string::npos)
            << e.what();
    }
    LogCapture log;
    // The same bad file that throws when all templates are loaded together gives null and a log
    // line when asked for alone, so callers of LoadTemplate must check for null.
    EXPECT_EQ(scene().LoadTemplate("Broken"), nullptr);
    EXPECT_TRUE(log.Contains("Broken.json"));
    EXPECT_EQ(scene().LoadTemplate("Missing"), nullptr);
    EXPECT_TRUE(log.Contains("no template named \"Missing\""));
    EXPECT_NE(scene().LoadTemplate("Good"), nullptr);
    std::filesystem::remove_all(dir);
}

// A layout that is a device or a huge file is refused before it is read (it used to hang the
// start), and an empty template file like an empty layout.
TEST_F(LayoutLoading, LayoutsAndTemplatesThatAreNoUsableFileAreRefusedByName) {
    // Turns the outcome of a load into text: the error's message, or "accepted" if nothing was
    // thrown. One comparison then covers both, and an exception of another type still fails the
    // test.
    const auto refusal = [&](const std::function<void()>& load) {
        try {
            load();
        } catch (const LayoutError& e) {
            return std::string(e.what());
        }
        return std::string("accepted");
    };
    EXPECT_EQ(refusal([&] { scene().LoadLayout("/dev/zero"); }), "/dev/zero: not a regular file");
    TempDir dir;
    // One byte over the limit, and blanks only. The message must speak of the size, not of an
    // empty file, so the size is judged before the content.
    WriteFile(dir / "park.json", std::string(BoundedFile::kJsonBytes + 1, ' '));
    EXPECT_EQ(refusal([&] { scene().LoadLayout(dir / "park.json"); }),
              (dir / "park.json").string() + ": larger than the limit of 16 MB");
    WriteFile(dir / "park.json", "");
    EXPECT_EQ(refusal([&] { scene().LoadLayout(dir / "park.json"); }),
              (dir / "park.json").string() + ": the file is empty");
    // None of the refused layouts may have left an object in the scene.
    EXPECT_TRUE(scene().Roots().empty());
    // A lone newline counts as empty, although the file has one byte.
    WriteFile(dir / "Empty.json", "\n");
    scene().SetTemplateFolder(dir.Path());
    EXPECT_EQ(refusal([&] { scene().LoadAllTemplates(); }),
              (dir / "Empty.json").string() + ": the file is empty");
}

// Each file that is too deeply nested or holds a number no double can hold is refused in one
// line naming it, where the program used to abort or overflow its stack.
TEST_F(LayoutLoading, TemplatesAndLayoutsNestedTooDeepOrOutOfRangeAreRefusedByName) {
    // The folder's name is fixed, so leftovers of an earlier run are cleared first.
    const auto dir = std::filesystem::temp_directory_path() / "pp_layout_limits";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The brackets all match, so depth is the only thing wrong with this value.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::ofstream(dir / "Deep.json") << R"({"name": "Deep", "tag": )" << deep << "}";
    scene().SetTemplateFolder(dir);
    try {
        scene().LoadAllTemplates();
        ADD_FAILURE() << "a template nested 100,000 deep was accepted";
    } catch (const LayoutError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("Deep.json: not valid JSON: nested deeper than 256 levels"), std::string::npos)
            << msg;
        EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
    }
    std::filesystem::remove_all(dir);
    try {
        // The 300 lists exceed the limit of 256 by themselves. The enclosing object counts as a
        // level too, which is why the accepted layout below has 255 lists: 1 + 255 = 256.
        LoadLayout(R"({"objects": [{"name": "P", "children": )" + std::string(300, '[') +
                   std::string(300, ']') + "}]}");
        ADD_FAILURE() << "a deep layout was accepted";
    } catch (const LayoutError& e) {
        EXPECT_NE(std::string(e.what()).find("fixture.json: not valid JSON: nested deeper"),
                  std::string::npos)
            << e.what();
    }
    // The limit leaves room: a real layout nests far less, and 256 levels still parse.
    EXPECT_NO_THROW(LoadLayout(R"({"comment": )" + std::string(255, '[') + std::string(255, ']') +
                               R"(, "objects": [{"name": "Q"}]})"));
}

// One refused layout. The text in what also becomes the test's name, so two cases must still
// differ after their blanks are replaced.
struct BadLayout {
    const char* what;
    const char* layout;
    // Each part must occur somewhere in the message; their order does not matter.
    std::vector<const char*> messageParts;
};

// GoogleTest finds this function through the namespace of its argument, so it must stay beside the
// struct. Failures then show the case's description instead of raw bytes.
void PrintTo(const BadLayout& c, std::ostream* os) {
    *os << c.what;
}

class LayoutErrors : public LayoutLoading, public ::testing::WithParamInterface<BadLayout> {};

TEST_P(LayoutErrors, RefusesWithFileObjectPathAndField) {
    const BadLayout& c = GetParam();
    try {
        LoadLayout(c.layout);
        FAIL() << c.what << ": the layout was accepted";
    } catch (const LayoutError& e) {
        const std::string msg = e.what();
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(msg.rfind("fixture.json: ", 0), 0u) << msg;
        for (const char* part : c.messageParts)
            EXPECT_NE(msg.find(part), std::string::npos) << c.what << ": " << msg;
    }
    EXPECT_TRUE(scene().Roots().empty()) << "a refused layout leaves nothing behind";
}

// The cases range from text that is no JSON at all to well-formed JSON with a wrong name, type,
// size or reference. A new case needs only a layout and the parts its message must hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutErrors,
    ::testing::Values(
        BadLayout{
            "text for an integer",
            R"({"objects": [{"name": "P", "children": [{"name": "Q", "components": [{"type": "Configured", "count": "x"}]}]}]})",
            {"/P/Q", "Configured.count", "expected an integer", "\"x\""}},
        BadLayout{"enabled that is not a flag",
                  R"({"objects": [{"name": "P", "components": [{"type": "Configured", "enabled": 0}]}]})",
                  {"/P", "Configured.enabled", "expected true or false"}},
        BadLayout{"unknown field",
                  R"({"objects": [{"name": "P", "components": [{"type": "Configured", "cuont": 1}]}]})",
                  {"/P", "Configured.cuont", "no such field"}},
        BadLayout{"unknown component",
                  R"({"objects": [{"name": "P", "components": [{"type": "Nope"}]}]})",
                  {"/P", "unknown component type \"Nope\""}},
        BadLayout{"missing reference",
                  R"({"objects": [{"name": "P", "components": [{"type": "Configured", "other": "/Gone"}]}]})",
                  {"/P", "Configured.other", "no object at \"/Gone\""}},
        BadLayout{
            "reference without the component",
            R"({"objects": [{"name": "P", "components": [{"type": "Configured", "other": "/R"}]}, {"name": "R"}]})",
            {"/P", "Configured.other", "no Configured component"}},
        BadLayout{
            "bad list element",
            R"({"objects": [{"name": "P", "components": [{"type": "Configured", "list": [1, true]}]}]})",
            {"Configured.list", "[1]"}},
        BadLayout{
            "missing template",
            R"({"objects": [{"name": "P", "components": [{"type": "Configured", "bag": {"template": "None"}}]}]})",
            {"Configured.bag", "no template named \"None\""}},
        BadLayout{"unknown operation",
                  R"({"objects": [{"name": "P", "components": [{"type": "Clicker",
                      "onClick": {"target": "/P", "component": "Clicker", "method": "Nope"}}]}]})",
                  {"/P", "Clicker.onClick", "no bindable operation \"Nope\""}},
        BadLayout{"wrong argument",
                  R"({"objects": [{"name": "P", "components": [{"type": "Clicker",
                      "onClick": {"target": "/P", "component": "Clicker", "method": "WithInt", "arg": "x"}}]}]})",
                  {"Clicker.onClick", "takes one int argument"}},
        BadLayout{"unknown enum name",
                  R"({"objects": [{"name": "P", "components": [{"type": "Configured", "look": "wavy"}]}]})",
                  {"Configured.look", "expected one of plain, striped, dotted"}},
        BadLayout{"enum number out of range",
                  R"({"objects": [{"name": "P", "components": [{"type": "Configured", "look": 3}]}]})",
                  {"Configured.look", "out of range"}},
        BadLayout{"not JSON", R"({"objects": [)", {"not valid JSON"}},
        BadLayout{"empty file", "", {"the file is empty"}},
        BadLayout{"only blanks", " \n\t\r\n", {"the file is empty"}},
        BadLayout{"number beyond any double",
                  R"({"objects": [{"name": "P", "position": [1e999, 0, 0]}]})",
                  {"not valid JSON", "out of range"}},
        BadLayout{"unknown object key",
                  R"({"objects": [{"name": "P", "postion": [0, 0, 0]}]})",
                  {"unknown key \"postion\""}},
        BadLayout{"wrong vector size",
                  R"({"objects": [{"name": "P", "position": [0, 0]}]})",
                  {"/P", "list of 3 numbers"}}),
    [](const ::testing::TestParamInfo<BadLayout>& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "not JSON" becomes
        // "not_JSON".
        std::string name = info.param.what;
        for (char& ch : name) {
            // The cast matters because isalnum is undefined for negative char values.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

}  // namespace
}  // namespace pp::test
