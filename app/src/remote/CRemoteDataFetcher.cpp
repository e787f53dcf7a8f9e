/*
 * Runs one transfer for the address set before and judges its outcome in order: handle, transfer,
 * then status, which counts only once the transfer is complete.
 */
#include "remote/CRemoteDataFetcher.h"

#include <QDebug>

#include "net/CurlTransfer.h"

CRemoteDataFetcher::CRemoteDataFetcher() = default;

CRemoteDataFetcher::~CRemoteDataFetcher() = default;

void CRemoteDataFetcher::setUrl(const QString& kUrl) { url_ = kUrl; }

bool CRemoteDataFetcher::fetchData() {
  // Cleared first, so getData gives nothing after an empty address or a broken transfer.
  data_.clear();
  if (url_.isEmpty()) {
    qWarning() << "[ CRemoteDataFetcher::fetchData ]"
               << "Target url is empty";
    return false;
  }
  CurlTransferRequest request;
  request.url = url_.toUtf8();
  CurlTransferResult result = performCurlTransfer(request);
  if (!result.handleCreated) {
    qWarning() << "[ CRemoteDataFetcher::fetchData ]"
               << "No curl object implementation";
    return false;
  }
  if (!result.completed()) {
    qWarning() << "[ CRemoteDataFetcher::fetchData ]" << result.curlError << url_;
    return false;
  }
  // Kept before the status check: after a 404 getData still gives the error page, so callers must
  // go by the result of fetchData.
  data_ = std::move(result.body);
  if (result.httpStatus != 200) {
    // An error page is not the document: the caller falls back instead of
    // parsing (or caching) it.
    qWarning() << "[ CRemoteDataFetcher::fetchData ]"
               << "Response code not match:" << result.httpStatus << url_;
    return false;
  }
  return true;
}

QByteArray CRemoteDataFetcher::getData() { return data_; }
