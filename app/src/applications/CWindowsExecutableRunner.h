#pragma once
// Runs a program through the shell start of the platform: the arguments go
// out as one parameter text by the Windows command-line rules, so the
// program receives exactly the arguments given. Stateless; any thread.

#include "applications/CHyperExecutableRunner.h"

class CWindowsExecutableRunner : public CHyperExecutableRunner {
 public:
  virtual ~CWindowsExecutableRunner() = default;

  int run(const QString& program, const QStringList& arguments) override;
  bool runDetached(const QString& program, const QStringList& arguments) override;

  // Each argument followed by one blank; an argument with a blank, a tab or
  // a double quote (or an empty one) is quoted by the Windows rules.
  static QString parameterText(const QStringList& arguments);
  // The program as the first word of a command line.
  static QString commandLine(const QString& program, const QStringList& arguments);
};
