// The hidden-object scenes: the catalogue of every picture the scenes place (with the names the
// tutorial and the named effects look for), the four scene files with two packs of task
// objects each, a gold bonus and decorations, and the pictures themselves: silhouettes with real
// alpha, so that clicks beside an object's outline miss it.

#include "tools/make-demo-data/content/Content.h"
#include "tools/make-demo-data/writer/Pictures.h"
#include "tools/make-demo-data/writer/Xml.h"

#include <string>
#include <vector>

namespace demodata
{

namespace
{

struct SceneObject
{
    const char* name;  // catalogue name
    const char* type;  // scene type text
    int pack;          // first pack it plays in
    int width, height; // picture size
    Rgba colour;
    const char* values; // catalogue defaultValues
};

struct Scene
{
    const char* file;  // Data/HiddenObjects/<file>.xml and its picture folder
    const char* title; // the scene's name (two names start the tutorial and the ambient loops)
    Rgba backdrop;
    const char* packCosts[2];
    std::vector<SceneObject> objects;
};

const std::vector<Scene>& Scenes()
{
    static const std::vector<Scene> scenes = {
        {"CrashPlane",
         "Crashed Plane",
         {120, 140, 90, 255},
         {"Gold:20", "Gold:40,Wood:20"},
         {
             {"CrashPlane.Teddybear", "task", 0, 60, 70, {170, 120, 80, 255}, "Gold:5"},
             {"CrashPlane.Compass", "task", 0, 48, 48, {200, 190, 150, 255}, "Gold:5"},
             {"CrashPlane.Hat", "task", 0, 64, 40, {90, 70, 50, 255}, "Food:5"},
             {"CrashPlane.Bottle", "task", 0, 24, 64, {80, 160, 110, 255}, "Food:5"},
             {"CrashPlane.Map", "task", 0, 64, 48, {230, 210, 160, 255}, "Wood:5"},
             {"CrashPlane.Goggles", "task", 0, 56, 28, {120, 110, 100, 255}, "Gold:5"},
             {"CrashPlane.Wrench", "task", 1, 70, 24, {150, 150, 160, 255}, "Wood:5"},
             {"CrashPlane.Boots", "task", 1, 56, 56, {110, 80, 60, 255}, "ItemBoots:1"},
             {"CrashPlane.Disk", "task", 1, 50, 50, {60, 60, 70, 255}, "Gold:5"},
             {"CrashPlane.Bag", "task", 1, 62, 54, {140, 100, 60, 255}, "Food:5"},
             {"CrashPlane.Radio", "task", 1, 66, 44, {90, 100, 90, 255}, "ItemExtinguisher:1"},
             {"Gold.Coin1", "bonus", 0, 36, 36, {240, 200, 60, 255}, "Gold:10"},
             {"CrashPlane.Parachute", "special", 0, 160, 120, {230, 230, 220, 255}, ""},
             {"CrashPlane.Swing", "special", 0, 40, 90, {160, 130, 90, 255}, ""},
             {"CrashPlane.Glow", "special", 0, 96, 96, {255, 240, 180, 160}, ""},
             {"CrashPlane.LightFly", "special", 0, 32, 32, {255, 250, 150, 160}, ""},
             {"CrashPlane.CampFire", "special", 0, 48, 48, {255, 140, 40, 160}, ""},
             // The scene's "sunAlphaMax" dims the sun light: its picture is at full strength.
             {"CrashPlane.LightSun", "light", 0, 128, 256, {255, 245, 200, 255}, ""},
         }},
        {"Ship",
         "Old ship",
         {70, 90, 130, 255},
         {"Gold:20", "Gold:50,Food:20"},
         {
             {"Ship.Anchor", "task", 0, 56, 64, {100, 100, 110, 255}, "Wood:5"},
             {"Ship.Spyglass", "task", 0, 70, 20, {180, 150, 80, 255}, "Gold:5"},
             {"Ship.Barrel", "task", 0, 48, 60, {140, 90, 50, 255}, "Food:5"},
             {"Ship.Lantern", "task", 0, 36, 56, {220, 190, 90, 255}, "Gold:5"},
             {"Ship.Shell", "task", 0, 44, 36, {240, 200, 190, 255}, "Food:5"},
             {"Ship.Rope1", "task", 1, 60, 60, {190, 160, 110, 255}, "Wood:5"},
             {"Ship.Hook", "task", 1, 30, 60, {120, 120, 130, 255}, "Wood:5"},
             {"Ship.Bell", "task", 1, 50, 50, {200, 170, 60, 255}, "Gold:5"},
             {"Ship.Chest", "task", 1, 70, 50, {130, 80, 40, 255}, "Gold:10"},
             {"Ship.Flag", "task", 1, 60, 40, {200, 60, 60, 255}, "Food:5"},
             {"Gold.Coin2", "bonus", 0, 36, 36, {240, 200, 60, 255}, "Gold:10"},
             {"Ship.Snowfall", "special", 0, 32, 32, {255, 255, 255, 200}, ""},
         }},
        {"Lunapark",
         "Lunapark",
         {150, 110, 150, 255},
         {"Gold:25", "Gold:45"},
         {
             {"Lunapark.Ticket", "task", 0, 50, 30, {230, 90, 90, 255}, "Gold:5"},
             {"Lunapark.Duck", "task", 0, 48, 44, {240, 220, 60, 255}, "Food:5"},
             {"Lunapark.Fan", "task", 0, 56, 56, {90, 160, 220, 255}, "Wood:5"},
             {"Lunapark.Doll", "task", 0, 36, 66, {230, 170, 190, 255}, "Gold:5"},
             {"Lunapark.Mask", "task", 0, 56, 44, {120, 200, 120, 255}, "Food:5"},
             {"Lunapark.Drum", "task", 1, 56, 50, {200, 80, 60, 255}, "Wood:5"},
             {"Lunapark.Kite", "task", 1, 60, 60, {90, 90, 220, 255}, "Gold:5"},
             {"Lunapark.Candy", "task", 1, 30, 60, {240, 140, 200, 255}, "Food:5"},
             {"Lunapark.Shoe", "task", 1, 60, 36, {100, 60, 40, 255}, "Wood:5"},
             {"Lunapark.Trumpet", "task", 1, 66, 30, {220, 190, 70, 255}, "Gold:5"},
             {"Gold.Coin3", "bonus", 0, 36, 36, {240, 200, 60, 255}, "Gold:10"},
             {"Lunapark.Glow", "special", 0, 64, 64, {251, 241, 45, 200}, ""},
             {"Lunapark.Balloon01", "special", 0, 40, 56, {220, 60, 60, 255}, ""},
             {"Common.Cloud1", "special", 0, 160, 70, {245, 245, 250, 220}, ""},
         }},
        {"UFO",
         "UFO",
         {40, 50, 80, 255},
         {"Gold:25", "Gold:60,Wood:30"},
         {
             {"UFO.Antenna", "task", 0, 30, 64, {180, 180, 200, 255}, "Wood:5"},
             {"UFO.Ray", "task", 0, 66, 26, {90, 230, 120, 255}, "Gold:5"},
             {"UFO.Helmet", "task", 0, 56, 52, {200, 200, 220, 255}, "Food:5"},
             {"UFO.Crystal", "task", 0, 36, 56, {120, 220, 240, 255}, "Gold:5"},
             {"UFO.Gear", "task", 0, 50, 50, {160, 150, 130, 255}, "Wood:5"},
             {"UFO.Plant", "task", 1, 44, 64, {90, 180, 90, 255}, "Food:5"},
             {"UFO.Disc", "task", 1, 60, 30, {180, 180, 190, 255}, "Gold:5"},
             {"UFO.Star", "task", 1, 50, 50, {250, 230, 100, 255}, "Gold:5"},
             {"UFO.Cube", "task", 1, 44, 44, {150, 110, 220, 255}, "Wood:5"},
             {"UFO.Boot", "task", 1, 50, 54, {100, 100, 120, 255}, "Food:5"},
             {"Gold.Coin4", "bonus", 0, 36, 36, {240, 200, 60, 255}, "Gold:10"},
             {"UFO.Glow1", "special", 0, 96, 96, {120, 255, 160, 200}, ""},
             {"UFO.Glow2", "special", 0, 96, 96, {160, 200, 255, 200}, ""},
         }},
    };
    return scenes;
}

// The part of a catalogue name after the scene's prefix ("CrashPlane.Hat" gives "Hat").
std::string PictureName(const std::string& name)
{
    const std::size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// Places on the picture, clear of the panel on the left, the money strip at the top and the
// button bar at the bottom; the tutorial's teddy bear stands where its arrow points.
std::string Place(const SceneObject& object, int index)
{
    if (std::string(object.name) == "CrashPlane.Teddybear")
        return Join({880, 340});
    // A light takes the clicks on its rectangle without counting them: it stands at the right
    // edge, below the teddy bear, clear of every object to be found.
    if (std::string(object.type) == "light")
        return Join({870, 420});
    if (std::string(object.type) == "special")
        return Join({260 + (index % 4) * 170, 90 + (index % 3) * 40});
    const int column = index % 6;
    const int row = index / 6;
    return Join({220 + column * 110, 200 + row * 130});
}

// The scene's sun light and the blinking glows of the fairground and the UFO are drawn
// additively (the blend adds the colour and leaves out the alpha): their pictures fade to
// black.
bool DrawnAdditively(const SceneObject& object)
{
    const std::string name = object.name;
    return std::string(object.type) == "light" || name == "Lunapark.Glow" || name == "UFO.Glow1" ||
           name == "UFO.Glow2";
}

void WriteCatalogue(Context& context)
{
    XmlText xml;
    xml.Declaration();
    xml.Comment(" Every picture of the hidden-object scenes. Image names follow "
                "\"Images/HiddenObjects\" directly, so they start with '/'. ");
    xml.Open("Objects");
    for (const Scene& scene : Scenes())
        for (const SceneObject& object : scene.objects)
        {
            const std::string image =
                std::string("/") + scene.file + "/" + PictureName(object.name);
            XmlAttributes attributes = {{"name", object.name}, {"image", image}};
            if (*object.values != 0)
                attributes.push_back({"defaultValues", object.values});
            xml.Empty("Object", attributes);
            const bool soft = object.colour.a < 255;
            const Look look = DrawnAdditively(object) ? Look::Glow
                              : soft                  ? Look::Particle
                                                      : Look::Shape;
            WritePicture(context, {std::string("Images/HiddenObjects") + image, object.width,
                                   object.height, look, object.colour});
        }
    xml.Close();
    context.data.WriteText("HiddenObjects/Objects.xml", xml.Text());
}

void WriteScene(Context& context, const Scene& scene)
{
    XmlText xml;
    xml.Declaration();
    xml.Open("Scene");
    xml.Empty("Param", {{"name", scene.title},
                        {"background", std::string(scene.file) + "/Background"},
                        {"bonusReward", "Gold:15"},
                        {"bonusTime", "12"},
                        {"changeRandomObject", "true"}});
    xml.Open("ExploreCost");
    for (const char* cost : scene.packCosts)
        xml.Empty("Pack", {{"cost", cost}});
    xml.Close();
    xml.Open("Objects");
    int taskIndex = 0;
    int otherIndex = 0;
    for (const SceneObject& object : scene.objects)
    {
        const bool placed =
            std::string(object.type) == "task" || std::string(object.type) == "bonus";
        XmlAttributes attributes = {{"name", object.name},
                                    {"pos", Place(object, placed ? taskIndex++ : otherIndex++)},
                                    {"type", object.type},
                                    {"packID", std::to_string(object.pack)}};
        if (std::string(object.name) == "CrashPlane.LightFly")
            for (const auto& [key, value] : XmlAttributes{{"count", "12"},
                                                          {"width", "200"},
                                                          {"height", "120"},
                                                          {"speedMin", "1"},
                                                          {"speedMax", "3"},
                                                          {"lightSpeed", "2"},
                                                          {"alpha", "0"}})
                attributes.push_back({key, value});
        if (std::string(object.name) == "CrashPlane.LightSun")
            for (const auto& [key, value] : XmlAttributes{{"sunAngle", "-30"},
                                                          {"sunAlphaMax", "120"},
                                                          {"sunAlphaSpeed", "1"},
                                                          {"sunAngleOffset", "5"},
                                                          {"sunAngleSpeed", "1"}})
                attributes.push_back({key, value});
        xml.Empty("Object", attributes);
    }
    xml.Close();
    xml.Close();
    context.data.WriteText(std::string("HiddenObjects/") + scene.file + ".xml", xml.Text());
    WritePicture(context, {std::string("Images/HiddenObjects/") + scene.file + "/Background", 1024,
                           768, Look::Backdrop, scene.backdrop});
}

// The scene screen's own pictures at the sizes it lays them out at: a panel slot every 136
// pixels down the left edge, its timer dots 16 pixels apart, the hint and menu buttons on a
// substrate in the lower left corner. (The screens' list writes them first at a common size.)
void WriteScreenPictures(Context& context)
{
    const PictureDesc pictures[] = {
        {"Images/HiddenObjects/ObjectPanel", 116, 134, Look::Panel, {170, 120, 70, 255}},
        {"Images/HiddenObjects/TimePoint", 14, 14, Look::Icon, {225, 180, 60, 255}},
        {"Images/HiddenObjects/MouseDownEmpty", 40, 40, Look::Particle, {255, 120, 100, 255}},
        {"Images/HiddenObjects/ButtonsSubstrate", 160, 170, Look::Panel, {120, 90, 60, 255}},
        // The buttons carry the screen's own captions: plain faces without a label.
        {"Images/HiddenObjects/ButtonMenu",
         100,
         40,
         Look::Panel,
         {140, 135, 125, 255},
         1,
         1,
         false},
        {"Images/HiddenObjects/ButtonHint_Normal",
         120,
         60,
         Look::Panel,
         {120, 170, 90, 255},
         1,
         1,
         false},
        {"Images/HiddenObjects/ButtonHint_Pressed",
         120,
         60,
         Look::Panel,
         {90, 130, 70, 255},
         1,
         1,
         false},
        {"Images/HiddenObjects/ButtonHint_Disabled",
         120,
         60,
         Look::Panel,
         {110, 110, 110, 255},
         1,
         1,
         false},
        {"Images/HiddenObjects/ButtonHint_Over",
         120,
         60,
         Look::Panel,
         {150, 200, 110, 255},
         1,
         1,
         false},
    };
    for (const PictureDesc& picture : pictures)
        WritePicture(context, picture);
}

} // namespace

void WriteHiddenObjectScenes(Context& context)
{
    WriteScreenPictures(context);
    WriteCatalogue(context);
    for (const Scene& scene : Scenes())
        WriteScene(context, scene);
}

} // namespace demodata
