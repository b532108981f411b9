#pragma once
// A platform dialog shown through the system-dialog queue. The queue starts it (again each
// frame until it could be shown), updates it while it shows, closes it once the dialog
// reports itself finished, and deletes it after that.

#include "core/common/StrId.h"

namespace kel
{

class SystemDialog_c
{
public:
    // The dialog's type; dialogs compare by its hash.
    virtual StrId_c GetTypeId() const = 0;
    virtual ~SystemDialog_c() = default;
    // Shows the dialog; false when it cannot be shown yet.
    virtual bool Start() = 0;
    virtual void Update() = 0;
    virtual void Close() = 0;

    bool IsStarted() const { return m_started; }
    bool IsFinished() const { return m_finished; }
    bool IsClosed() const { return m_closed; }

protected:
    // Called by the dialog when the user is done with it.
    void SetFinished() { m_finished = true; }

private:
    friend class SystemDialogManager_c;
    bool m_started = false;  // the last Start succeeded
    bool m_finished = false; // the user is done
    bool m_closed = false;   // Close has been called
};

} // namespace kel
