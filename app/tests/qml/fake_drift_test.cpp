// The fakes of the Qt Quick tests must offer QML exactly what the real classes
// offer: the same properties (type, notify signal, constness), signals, public
// slots and invokables. Test controls are allowed only under names that start
// with "fake", so a fake cannot offer a member the real class lacks.
#include <gtest/gtest.h>

#include <QAbstractListModel>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QStringList>

#include "FakeController.h"
#include "applications/CApplicationListModel.h"
#include "applications/CApplicationModule.h"
#include "config/CConfigModule.h"
#include "monitor/CMonitorListModel.h"
#include "monitor/CMonitorModule.h"
#include "remote/CRemoteDataModule.h"
#include "shell/Controller.h"
#include "status/CSystemStatusModule.h"
#include "update/CSoftwareUpdateModule.h"

namespace {

// A real type name as the fakes spell it: CApplicationListModel* -> FakeApplicationListModel*.
QString fakeTypeName(QString name) {
  // The capital letter required after the C keeps ordinary words apart: "Controller" has a
  // lower-case letter there and stays as it is, while "CMonitorModule" matches. The word boundary
  // stops a match in the middle of a longer name.
  static const QRegularExpression programClass(QStringLiteral("\\bC([A-Z]\\w*)"));
  // Every match in the text is replaced, so a class name inside a template argument is renamed
  // too. Names that already start with "Fake" pass unchanged, which lets the same function run
  // over both the real and the fake class.
  name.replace(programClass, QStringLiteral("Fake\\1"));
  return name;
}

// Each entry is one line of text describing one member, so two surfaces can be compared as plain
// text. The declaration order counts: the same members in another order are a difference.
struct Surface {
  QStringList members;  // what QML sees, in declaration order
  QStringList controls;  // fake-only members (names starting with "fake")
};

// Builds the surface from the meta-object alone, without an instance. The base must be an ancestor
// of the type, because its member counts are used as starting indexes into the type.
Surface qmlSurface(const QMetaObject& type, const QMetaObject& base) {
  Surface surface;
  // Qt numbers inherited methods first, so starting at the base's count skips what QObject or
  // QAbstractListModel brings. Members of any class between the base and the type are still
  // listed.
  for (int i = base.methodCount(); i < type.methodCount(); ++i) {
    const QMetaMethod method = type.method(i);
    // Private and protected slots are in the meta-object as well, but they are not part of what is
    // compared.
    if (method.access() != QMetaMethod::Public) continue;
    // Indexed by QMetaMethod::MethodType, so the order must follow that enum: Method 0, Signal 1,
    // Slot 2, Constructor 3.
    const char* kinds[] = {"method", "signal", "slot", "constructor"};
    QStringList parameters;
    // Only parameter types are compared, so a fake may name its parameters differently. A default
    // argument does count, since moc lists the shorter call as a method of its own.
    for (const QByteArray& parameter : method.parameterTypes()) {
      parameters.append(fakeTypeName(QString::fromLatin1(parameter)));
    }
    const QString member = QString::fromLatin1(kinds[method.methodType()]) + QLatin1Char(' ') +
                           fakeTypeName(QString::fromLatin1(method.typeName())) + QLatin1Char(' ') +
                           QString::fromLatin1(method.name()) + QLatin1Char('(') +
                           parameters.join(QLatin1Char(',')) + QLatin1Char(')');
    (method.name().startsWith("fake") ? surface.controls : surface.members).append(member);
  }
  for (int i = base.propertyCount(); i < type.propertyCount(); ++i) {
    const QMetaProperty property = type.property(i);
    QString member = QStringLiteral("property ") + fakeTypeName(property.typeName()) +
                     QLatin1Char(' ') + QString::fromLatin1(property.name());
    // Only the presence of a setter is noted, not its name, so the fake may implement writing in
    // its own way.
    if (property.isWritable()) member += QStringLiteral(" WRITE");
    if (property.isConstant()) member += QStringLiteral(" CONSTANT");
    // The signal's name is enough here, because its parameters are already compared in the method
    // entries above.
    if (property.hasNotifySignal()) {
      member += QStringLiteral(" NOTIFY ") + QString::fromLatin1(property.notifySignal().name());
    }
    (QByteArray(property.name()).startsWith("fake") ? surface.controls : surface.members)
        .append(member);
  }
  return surface;
}

// One real class and its fake. The base must be the Qt class both derive from, and the name
// becomes the test's suffix, so it has to be unique and made of letters, digits or underscores.
struct Pair {
  const char* name;
  const QMetaObject* real;
  const QMetaObject* fake;
  const QMetaObject* base;
};

class FakeControllerTest : public ::testing::TestWithParam<Pair> {};

TEST_P(FakeControllerTest, OffersQmlWhatTheRealClassOffers) {
  const Pair pair = GetParam();
  const Surface real = qmlSurface(*pair.real, *pair.base);
  const Surface fake = qmlSurface(*pair.fake, *pair.base);
  // A real member starting with "fake" would be sorted into the controls and drop out of the
  // comparison below, so none may exist.
  EXPECT_TRUE(real.controls.isEmpty()) << real.controls.join(QLatin1Char('\n')).toStdString();
  // Joining with line breaks makes a failure show the differing members line by line. The fake's
  // own controls are left out on purpose of this comparison.
  EXPECT_EQ(fake.members.join(QLatin1Char('\n')).toStdString(),
            real.members.join(QLatin1Char('\n')).toStdString());
}

// A new fake is checked only once it has a Pair here. The list models name QAbstractListModel as
// base, so that its inherited members are not listed.
INSTANTIATE_TEST_SUITE_P(
    Classes, FakeControllerTest,
    ::testing::Values(
        Pair{"Controller", &Controller::staticMetaObject, &FakeController::staticMetaObject,
             &QObject::staticMetaObject},
        Pair{"ApplicationModule", &CApplicationModule::staticMetaObject,
             &FakeApplicationModule::staticMetaObject, &QObject::staticMetaObject},
        Pair{"ApplicationListModel", &CApplicationListModel::staticMetaObject,
             &FakeApplicationListModel::staticMetaObject, &QAbstractListModel::staticMetaObject},
        Pair{"MonitorModule", &CMonitorModule::staticMetaObject,
             &FakeMonitorModule::staticMetaObject, &QObject::staticMetaObject},
        Pair{"MonitorListModel", &CMonitorListModel::staticMetaObject,
             &FakeMonitorListModel::staticMetaObject, &QAbstractListModel::staticMetaObject},
        Pair{"RemoteDataModule", &CRemoteDataModule::staticMetaObject,
             &FakeRemoteDataModule::staticMetaObject, &QObject::staticMetaObject},
        Pair{"SoftwareUpdateModule", &CSoftwareUpdateModule::staticMetaObject,
             &FakeSoftwareUpdateModule::staticMetaObject, &QObject::staticMetaObject},
        Pair{"ConfigModule", &CConfigModule::staticMetaObject,
             &FakeConfigModule::staticMetaObject, &QObject::staticMetaObject},
        Pair{"SystemStatusModule", &CSystemStatusModule::staticMetaObject,
             &FakeSystemStatusModule::staticMetaObject, &QObject::staticMetaObject}),
    [](const ::testing::TestParamInfo<Pair>& info) { return std::string(info.param.name); });

// The fake list models answer with the real models' role names.
TEST(FakeListModelTest, RolesAreTheRealModelsRoles) {
  EXPECT_EQ(FakeApplicationListModel(nullptr).roleNames(),
            CApplicationListModel(nullptr).roleNames());
  EXPECT_EQ(FakeMonitorListModel(nullptr).roleNames(), CMonitorListModel(nullptr).roleNames());
  // Equality alone would also hold if both models returned just Qt's default roles; this makes
  // sure a role of the application's own is there.
  EXPECT_TRUE(CApplicationListModel(nullptr).roleNames().values().contains("itemStatus"));
}

// The call log keeps every call in order with its arguments.
TEST(FakeControllerCallsTest, RecordsEveryCallInOrder) {
  FakeController controller;
  controller.restartConnectRemote();
  controller.applicationModule()->downloadApplicationByIndex(2);
  controller.configModule()->setValue(2, true);
  controller.configModule()->getValue(2);
  // Calls on the modules land in the controller's single log under the module's name, and reads
  // are logged like writes.
  EXPECT_EQ(controller.fakeCalls(),
            (QStringList{"restartConnectRemote()", "applicationModule.downloadApplicationByIndex(2)",
                         "configModule.setValue(2, true)", "configModule.getValue(2)"}));
  // This read comes after the log comparison because it would add a fifth entry.
  EXPECT_EQ(controller.configModule()->getValue(2), QVariant(true));
}

}  // namespace
