/*
 * Sets how often each shared multimedia control refreshes its status, in milliseconds.
 */
#include "audio/MMControls.h"

FormMMControls::FormMMControls(QObject* parent) : QObject(parent)
{
    MMControl1.setUpdateInterval(100);
    MMControlRecord.setUpdateInterval(200);
    MMControlLogo.setUpdateInterval(1000);
    MMControlRecord2.setUpdateInterval(1000);
}
