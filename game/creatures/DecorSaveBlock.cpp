/*
 * Saves the level's decor in two passes and builds it again in two matching ones. WriteRecords
 * puts down a count for each list and what each constructor needs; WriteStates then writes the
 * objects' own data without counts or names, so a state is matched to its object by position
 * alone. Restore follows the same path: ReadRecords makes the objects and holds them in its lists,
 * then ReadStates walks those lists and hands each object to the level. Decor that a building puts
 * back leaves one byte in the records and nothing in the states. Any change to field order or to a
 * skip test must be made on both sides.
 */
#include "game/creatures/DecorSaveBlock.h"

#include "game/app/common/PropsLibrary.h"
#include "game/creatures/FlyingDecor.h"
#include "game/creatures/MovingDecor.h"
#include "game/decor/ButterflySwarm.h"
#include "game/decor/DecorEntity.h"
#include "game/decor/LightflySwarm.h"
#include "game/decor/Wave.h"
#include "game/level/LevelScreen.h"

namespace decorsave
{

namespace
{

// The identity block of an entity: name count, id, position and five bytes.
constexpr int kIdentityBytes = 2 + 4 + 8 + 5;
// Five ints and two floats, laid out as WriteSwarmNumbers writes them: 28 bytes. It must change
// together with that function and ReadSwarmNumbers.
constexpr int kSwarmBytes = 5 * 4 + 2 * 4;
// Bounds that no level writes beyond; a value past them is a damaged save.
constexpr int32_t kMostSwarmers = 1000;
// Leaves room for the doubled halves of butterfly swarms: a half width of 4096 is saved as 8192,
// which just fits.
constexpr int32_t kMostRadius = 2 * 4096;
constexpr int32_t kMostSpeed = 100000;
// The prop every restored butterfly swarm flies with.
const char* const kButterflyProp = "Common.Effect.Butterfly";

// Collects the entities of one type in the level's own order; classes derived from T match too.
// WriteRecords and WriteStates each call it anew, so the level's entities must not change between
// the two, or states would land on the wrong objects.
template <class T>
std::vector<const T*> OfType(const LevelScreen& level)
{
    std::vector<const T*> found;
    for (const LevelEntity* entity : level.GetEntities())
        if (const auto* typed = dynamic_cast<const T*>(entity))
            found.push_back(typed);
    return found;
}

// An entity without a prop still writes a name, an empty one, so the string field is there in each
// full record.
String PropName(const PropDefinition* prop)
{
    return prop != nullptr ? prop->name : String();
}

// Writes the block shared by both swarm kinds. ReadSwarmNumbers takes the values back in exactly
// this order.
void WriteSwarmNumbers(GameStateDump& out, int count, int rx, int ry, int speedMin, int speedMax,
                       float glowPeriod, float glowFloor)
{
    out.WriteInt(int32_t(count))
        .WriteInt(int32_t(rx))
        .WriteInt(int32_t(ry))
        .WriteInt(int32_t(speedMin))
        .WriteInt(int32_t(speedMax))
        .WriteInt(glowPeriod)
        .WriteInt(glowFloor);
}

struct SwarmNumbers
{
    int32_t count = 0;
    int32_t rx = 0;
    int32_t ry = 0;
    int32_t speedMin = 0;
    int32_t speedMax = 0;
    float glowPeriod = 0.0f;
    float glowFloor = 0.0f;
};

// Each value is read in a statement of its own because the stream order matters; as arguments of a
// single call the reads could run in any order.
SwarmNumbers ReadSwarmNumbers(GameStateDump& in)
{
    SwarmNumbers n;
    n.count = ReadInRange(in, 0, kMostSwarmers, "a swarm's count");
    n.rx = ReadInRange(in, 0, kMostRadius, "a swarm's width");
    n.ry = ReadInRange(in, 0, kMostRadius, "a swarm's height");
    // Speeds may be negative, so the bound holds on both sides of zero.
    n.speedMin = ReadInRange(in, -kMostSpeed, kMostSpeed, "a swarm's speed");
    n.speedMax = ReadInRange(in, -kMostSpeed, kMostSpeed, "a swarm's speed");
    n.glowPeriod = ReadFinite(in, "a swarm's light speed");
    n.glowFloor = ReadFinite(in, "a swarm's alpha");
    return n;
}

} // namespace

void WriteRecords(const LevelScreen& level, GameStateDump& out)
{
    // 12. still decor: byte placed by a building (1 and nothing more: the
    // building places it again), the prop name.
    const auto decor = OfType<DecorEntity>(level);
    // The count includes decor placed by buildings. Five entities with two from buildings give the
    // number 5, three full records and two single bytes.
    out.WriteInt(static_cast<int32_t>(decor.size()));
    for (const DecorEntity* entity : decor)
    {
        out.WriteByte(entity->IsNotSaved());
        if (entity->IsNotSaved())
            continue;
        out.WriteString(PropName(entity->GetProp()));
        // With true, the entity writes the part that `keep` reads back right after construction.
        entity->WriteDump(out, true);
    }
    // 13. flying decor and 14. moving decor: the prop name.
    const auto flyers = OfType<FlyingDecor>(level);
    out.WriteInt(static_cast<int32_t>(flyers.size()));
    for (const FlyingDecor* flyer : flyers)
    {
        out.WriteString(PropName(flyer->GetProp()));
        flyer->WriteDump(out, true);
    }
    const auto animals = OfType<MovingDecor>(level);
    out.WriteInt(static_cast<int32_t>(animals.size()));
    for (const MovingDecor* animal : animals)
    {
        out.WriteString(PropName(animal->GetProp()));
        animal->WriteDump(out, true);
    }
    // 15. firefly swarms: what they were made with.
    const auto fireflies = OfType<LightflySwarm>(level);
    out.WriteInt(static_cast<int32_t>(fireflies.size()));
    for (const LightflySwarm* swarm : fireflies)
    {
        WriteSwarmNumbers(out, swarm->GetCount(), swarm->GetBoxWidth(), swarm->GetBoxHeight(),
                          swarm->GetSpeedMin(), swarm->GetSpeedMax(), swarm->GetGlowPeriod(),
                          swarm->GetGlowFloor());
        swarm->WriteDump(out, true);
    }
    // 16. butterfly swarms: those a building keeps are a single byte 0; the
    // others give the radii they were made with (twice the kept halves).
    const auto butterflies = OfType<ButterflySwarm>(level);
    out.WriteInt(static_cast<int32_t>(butterflies.size()));
    for (const ButterflySwarm* swarm : butterflies)
    {
        // This flag runs opposite to the one of still decor: here 0 ends the record, there 1 does.
        out.WriteByte(swarm->IsSaved());
        if (!swarm->IsSaved())
            continue;
        // A swarm with a half width of 60 is written as 120, the full number its constructor takes
        // when it is restored.
        WriteSwarmNumbers(out, swarm->GetCount(), 2 * swarm->GetHalfWidth(),
                          2 * swarm->GetHalfHeight(), swarm->GetSpeedMin(), swarm->GetSpeedMax(),
                          swarm->GetGlowPeriod(), swarm->GetGlowFloor());
        swarm->WriteDump(out, true);
    }
    // 17. waves: rotation and form.
    const auto waves = OfType<Wave>(level);
    out.WriteInt(static_cast<int32_t>(waves.size()));
    for (const Wave* wave : waves)
    {
        out.WriteInt(wave->GetRotation()).WriteInt(wave->GetCoast());
        wave->WriteDump(out, true);
    }
}

// Must pass over the same entities as WriteRecords does. A state written for decor without a full
// record would shift all data after it, as nothing here marks where an object begins.
void WriteStates(const LevelScreen& level, GameStateDump& out)
{
    for (const DecorEntity* entity : OfType<DecorEntity>(level))
        if (!entity->IsNotSaved())
            entity->WriteDump(out, false);
    for (const FlyingDecor* flyer : OfType<FlyingDecor>(level))
        flyer->WriteDump(out, false);
    for (const MovingDecor* animal : OfType<MovingDecor>(level))
        animal->WriteDump(out, false);
    for (const LightflySwarm* swarm : OfType<LightflySwarm>(level))
        swarm->WriteDump(out, false);
    for (const ButterflySwarm* swarm : OfType<ButterflySwarm>(level))
        if (swarm->IsSaved())
            swarm->WriteDump(out, false);
    for (const Wave* wave : OfType<Wave>(level))
        wave->WriteDump(out, false);
}

Restore::Restore(LevelScreen& level, const PropsLibrary& props) : level(level), props(props) {}

Restore::~Restore() = default;

void Restore::ReadRecords(GameStateDump& in, std::vector<LevelEntity*>& made)
{
    // Finishes one object of a list. The identity is read while the unique_ptr still owns the
    // entity, so a read that throws frees it; the raw pointer for `made` is taken before the move
    // empties `entity`.
    auto keep = [&](int list, std::unique_ptr<LevelEntity> entity)
    {
        entity->ReadDump(in, true);
        made.push_back(entity.get());
        lists[list].push_back(std::move(entity));
    };
    // The argument is the fewest bytes a record can take. Decor of a building is just its flag
    // byte, hence 1.
    const int32_t decorCount = in.ReadCount(1);
    for (int32_t i = 0; i < decorCount; ++i)
    {
        bool placedByBuilding = false;
        in.ReadByte(placedByBuilding);
        // A building's own decor returns with its building.
        if (placedByBuilding)
            continue;
        String name;
        in.ReadString(name);
        keep(0, std::make_unique<DecorEntity>(props.Find(name)));
    }
    // At least 21 bytes each: 2 for an empty name and 19 for the identity block.
    const int32_t flyerCount = in.ReadCount(2 + kIdentityBytes);
    for (int32_t i = 0; i < flyerCount; ++i)
    {
        String name;
        in.ReadString(name);
        keep(1, std::make_unique<FlyingDecor>(props.Find(name)));
    }
    const int32_t animalCount = in.ReadCount(2 + kIdentityBytes);
    for (int32_t i = 0; i < animalCount; ++i)
    {
        String name;
        in.ReadString(name);
        keep(2, std::make_unique<MovingDecor>(props.Find(name)));
    }
    const int32_t fireflyCount = in.ReadCount(kSwarmBytes + kIdentityBytes);
    for (int32_t i = 0; i < fireflyCount; ++i)
    {
        const SwarmNumbers n = ReadSwarmNumbers(in);
        keep(3, std::make_unique<LightflySwarm>(n.count, n.rx, n.ry, n.speedMin, n.speedMax,
                                                n.glowPeriod, n.glowFloor));
    }
    // One byte again, since a swarm kept by a building has nothing after its flag.
    const int32_t butterflyCount = in.ReadCount(1);
    for (int32_t i = 0; i < butterflyCount; ++i)
    {
        bool saved = false;
        in.ReadByte(saved);
        if (!saved)
            continue;
        const SwarmNumbers n = ReadSwarmNumbers(in);
        keep(4, std::make_unique<ButterflySwarm>(n.count, n.rx, n.ry, n.speedMin, n.speedMax,
                                                 n.glowPeriod, n.glowFloor,
                                                 props.Find(kButterflyProp), true));
    }
    // Rotation and form take 4 bytes each, which with the identity block makes 27.
    const int32_t waveCount = in.ReadCount(8 + kIdentityBytes);
    for (int32_t i = 0; i < waveCount; ++i)
    {
        const float rotation = ReadFinite(in, "a wave's rotation");
        const int32_t coast = ReadInRange(in, 0, 1, "a wave's form");
        keep(5, std::make_unique<Wave>(rotation, coast));
    }
}

// Call once, after ReadRecords. The outer loop follows the list order of WriteStates, and the
// lists hold only objects that had a full record, so no skip test is needed here.
void Restore::ReadStates(GameStateDump& in)
{
    for (int list = 0; list < ListCount; ++list)
        for (std::unique_ptr<LevelEntity>& owned : lists[list])
        {
            // Ownership passes to the level at this point. Entities not yet reached stay with the
            // lists and are freed with them if a read throws.
            LevelEntity* entity = owned.release();
            level.AddEntity(entity);
            // Taken before the state is read, because that read may overwrite the position that
            // came with the identity record.
            const Vector2 stored = entity->GetMapPosition();
            entity->ReadDump(in, false);
            // Swarms and waves keep no state: they stand where they stood.
            if (list >= 3)
                entity->SetMapPosition(stored);
        }
    // Only empty pointers are left by now, so clearing deletes no entity.
    for (std::vector<std::unique_ptr<LevelEntity>>& list : lists)
        list.clear();
}

} // namespace decorsave
