#pragma once
// Thread base of a card source: the worker thread and the controller it reports to.
#include "storage/CMyThread.h"
#include "storage/CSourceOwner.h"

class CSourceCtx : public CMyThread {
public:
    explicit CSourceCtx(CSourceOwner* owner) : m_owner(owner) {}
    // Stops the thread with no time limit. A subclass whose Run uses its own
    // members stops it in its own destructor, before they go.
    ~CSourceCtx() override;

    CSourceOwner* Owner() const { return m_owner; }

protected:
    CSourceOwner* m_owner;
};
