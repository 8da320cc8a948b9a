#pragma once

// What area placement asks of the control kinds that change the flow of a
// band. A kind takes part by deriving from the interface as well as from
// its control base; placement finds it with a cross-cast, so a layout whose
// kinds do not derive from it is placed as plain controls.

// A sub-report control (type 8030): prints its child report for one master
// record at the current place, inside the master's placement. It may start
// pages and columns; the rest of the band then continues below it.
class I_ZSubReportPart {
 public:
  virtual void PasteForRecord(unsigned long record) const = 0;

 protected:
  ~I_ZSubReportPart() = default;
};

// An expression control (type 8008) whose text shows the column number:
// its placed value is computed again when its band moves to another
// column.
class I_ZColumnDependent {
 public:
  virtual bool get_UsesColumnMacro() const = 0;

 protected:
  ~I_ZColumnDependent() = default;
};
