#pragma once
// One HTTPS GET of one address with the body kept in memory, through the
// transfer helper (verification on, time limits). Only a 200 answer counts:
// an error page is a failed fetch, never a document.
//
// One thread at a time; every per-application fetcher has its own.

#include <QByteArray>
#include <QString>

class CRemoteDataFetcher {
 public:
  CRemoteDataFetcher();
  virtual ~CRemoteDataFetcher();

  virtual void setUrl(const QString& kUrl);
  // False (logged) for an empty address, a transfer error or a status other
  // than 200.
  virtual bool fetchData();
  // A copy of the body of the last fetch.
  virtual QByteArray getData();

 private:
  QString url_;
  QByteArray data_;
};
