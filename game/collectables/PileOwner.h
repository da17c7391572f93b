#pragma once
// What a pile asks of the building that dropped it. The building implements
// it, so that a pile keeps its owner without knowing buildings.
class Collectable;

class PileOwner
{
public:
    // The pile is taken or gone: the owner forgets it.
    virtual void ForgetDroppedPile(const Collectable* pile) = 0;

protected:
    ~PileOwner() = default;
};
