#pragma once
// A hidden-object scene file ("Data/HiddenObjects/<Scene>.xml"): the scene's
// settings, the price of each pack and one scene object per placed catalogue
// entry. Element and attribute names are compared with case.
//
//   <Scene>
//     <Param name="Crashed Plane" background="CrashPlane/Background"
//            bonusReward="Gold:50" bonusTime="10" changeRandomObject="true"/>
//     <ExploreCost><Pack cost="Gold:100"/><Pack cost="Gold:200"/></ExploreCost>
//     <Objects><Object name="CrashPlane.Teddybear" pos="120 340" type="task" packID="0"/>
//     </Objects>
//   </Scene>
#include "framework/core/AmountList.h"
#include "framework/core/String.h"
#include "framework/core/WString.h"

#include <memory>
#include <vector>

class GameServices;
class HiddenObjectScreen;
class HiddenObjectSceneObject;

struct HiddenObjectSceneFile
{
    HiddenObjectSceneFile();
    ~HiddenObjectSceneFile();
    HiddenObjectSceneFile(HiddenObjectSceneFile&&) noexcept;
    HiddenObjectSceneFile& operator=(HiddenObjectSceneFile&&) noexcept;

    WString name;
    // Empty: no background picture.
    String backgroundPath;
    AmountList bonusReward;
    float bonusTime = 0.0f;
    bool changeRandomObject = true;
    // The price of pack n at n.
    std::vector<AmountList> packCosts;
    // Every placed object in file order (later ones are drawn over and hit
    // before earlier ones); objects whose name the catalogue lacks are left
    // out.
    std::vector<std::unique_ptr<HiddenObjectSceneObject>> objects;
    int maxPackId = 0;
};

// A scene's name as the developer's "-scene" gives it becomes the file
// "Data/HiddenObjects/<name>.xml": letters, digits and '_' only.
bool IsPlainSceneName(const String& name);

// Reads the file. What could not be read is logged; the scene keeps what was
// read before the error. A background that names a picture outside the data
// folder is refused with a log line. `screen` may be null.
HiddenObjectSceneFile LoadHiddenObjectScene(const String& path, GameServices& services,
                                            HiddenObjectScreen* screen);
