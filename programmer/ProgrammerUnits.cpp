#include "programmer/ProgrammerUnits.h"

#include "platform/comm/SerialPorts.h"
#include "platform/devices/DeviceNotify.h"
#include "platform/vcl/Application.h"
#include "programmer/QvBootload.h"

void AddProgrammerUnits(TUnitSequence& Units) {
  // Without the kernel's event source the program still runs; it only misses
  // arrival and removal events. The first frame shows no device: a running
  // program starts the monitor (a thread that reads the device tree) once
  // that frame is on screen. The serial map is published at once either way.
  Units.Add(u"Devices", [] {
    RegisterSerialCommKey();
    if (Application != nullptr)
      Application->AfterFirstPaint(nullptr, [] { InitDevices(); });
    else
      InitDevices();
  }, [] {
    DoneDevices();
    UnregisterSerialCommKey();  // also when the monitor never started
  });
  Units.Add(u"QvBootload", RegisterBootloadClasses);
}
