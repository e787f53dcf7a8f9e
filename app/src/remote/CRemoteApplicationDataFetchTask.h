#pragma once
// Runs one application fetcher on a pool thread and reports its stored
// record exactly once, successful or not (a failed application has an empty
// display name). finished is emitted on the pool thread.

#include <memory>

#include "core/CHyperThreadTask.h"
#include "remote/CApplicationBasicProperties.h"

class CRemoteApplicationDataFetcher;

class CRemoteApplicationDataFetchTask : public CHyperThreadTask {
  Q_OBJECT

 public:
  CRemoteApplicationDataFetchTask(int kIndex,
                                  std::shared_ptr<CRemoteApplicationDataFetcher> kFetcher);
  ~CRemoteApplicationDataFetchTask() override;

  void runTask() override;

 signals:
  void finished(int kIndex, CApplicationBasicProperties kProperties);

 private:
  int index_;
  std::shared_ptr<CRemoteApplicationDataFetcher> fetcher_;
};

class CRemoteApplicationDataFetchTaskFactory {
 public:
  virtual ~CRemoteApplicationDataFetchTaskFactory() = default;
  virtual std::shared_ptr<CRemoteApplicationDataFetchTask> create(
      int kIndex, std::shared_ptr<CRemoteApplicationDataFetcher> kFetcher);
};
