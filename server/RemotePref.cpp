// The storage of the server client's record.
#include "server/RemotePref.h"

#include "framework/BasePrefDefinitions.h"

template class TesselCommon::BasePref<Tessel::RemotePref>;
