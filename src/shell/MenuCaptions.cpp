// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/MenuCaptions.h"

#include "shell/MainMenus.h"

#include <QAction>
#include <QMenu>

#include <array>

namespace Languages {
namespace {

// Looks up menu captions in two constant tables and writes them onto the menus and actions of a
// live menu bar. A language name is first turned into a column number, and that number picks the
// caption from the translated rows; the rows that read the same everywhere ignore it. menuCaption
// answers for one item and falls back on shell::fixedMenuCaption, while applyMenuCaptions walks
// the names of both tables and sets what it finds under the menu root. Nothing is remembered
// between calls, so another language is applied by simply calling again.
constexpr int languageCount = 5;
// The position here is the column used in every LanguageRow, so reordering this list means
// reordering all the captions too. English has to stay at 0, the number given to unknown names.
// Another language needs languageCount raised and one more caption in each row: std::array fills a
// missing one with a null pointer and the compiler accepts it.
constexpr std::array<const char*, languageCount> names = {"English", "French", "Spanish", "German", "Portugese"};

// Items whose caption reads the same in every language.
struct SameRow {
    // Object name of the QMenu or QAction, matched whole and with case, so an odd spelling such as
    // muCreateOperator has to equal the name set on the object.
    const char* item;
    const char* caption;
};

// Searched before perLanguage, so an item entered in both tables would show the caption from here
// in every language and its translations would be ignored.
constexpr SameRow sameEverywhere[] = {
    {"mnutoolbar", "Toolbar"},
    {"mnuCreateCluster", "Cluster"},
    {"constraint", "Constraint"},
    {"mnuCreateConsumerGroup", "Consumer Group"},
    {"mnudblink", "Database Link"},
    {"mnuDirectory", "Directory"},
    {"index", "Index"},
    {"mnuCreateJob", "Job"},
    {"mnuCreateLibrary", "Library"},
    {"muCreateOperator", "Operator"},
    {"mnuCreateProcedure", "Procedure"},
    {"muCreateQueues", "Queues"},
    {"menuCreateRollbackSegment", "Rollback Segment"},
    {"sequence", "Sequence"},
    {"alias", "Synonym"},
    {"table", "Table"},
    {"mucreateTablespace", "Tablespace"},
    {"SchemaBrowser", "Schema Browser"},
    {"quillet", "SQL Window"},
    {"mnuprocedureeditor", "Procedure Editor"},
    {"mnureport", "Reports"},
    {"ReverseEngineer", "Reverse Engineer"},
    {"srchObject", "Search Objects"},
    {"mnuSetRecords", "Set Records"},
    {"mnystatistics", "Statistical Analysis"},
    {"mnuAnalyzeManager", "Analyze Manager"},
    {"mnuInvalidObjects", "Invalid Objects Manager"},
    {"mnuRBSManager", "Rollback Segment Manager"},
    {"mnuSession", "Sessions Manager"},
    {"mnuSqlStats", "SQL Stats Manager"},
    {"mnuUserSchemaManager", "User/Schema Role Manager"},
    {"mnuLinkedData", "View Linked Data"},
    {"mnuUploadBinaryData", "Upload Binary Data"},
    {"mnuplsqlprofiler", "PL/SQL Profiler"},
    {"mnuplsqltrace", "PL/SQL Trace"},
    {"mnyNetworkToolFTP", "FTP..."},
    {"mnusqlplus", "SQL*Plus"},
    {"mnuTavikSQLEditor", "Tavik SQL Editor Application"},
    {"mnuLatchesLocksWaits", "Latches, Locks, Waits and Stats"},
    {"mnuCacheControl", "Cache, Control Files..."},
    {"mnuIO", "Input / Output Stats"},
    {"mnuLockManager", "Lock Manager"},
    {"mnuoraregvalue", "Oracle Client Side Registry Values"},
    {"mnuOracleParameters", "Oracle Parameters"},
    {"mnuTempObjects", "Temporary Objects"},
};

// Items translated per language, in the order of `names`.
struct LanguageRow {
    const char* item;
    // Index 3 of the "file" row, for German, is "Akte".
    std::array<const char*, languageCount> captions;
};

// A name with a number in brackets, such as fileop(1), is a plain string to the lookup: the number
// is not parsed, and fileop(4) simply has no row.
constexpr LanguageRow perLanguage[] = {
    {"file", {"File", "Dossier", "Archivo", "Akte", "Lima"}},
    {"edit", {"Edit", "Éditez", "Corrija", "Redigieren Sie", "Edite"}},
    {"mnuView", {"View", "Vue", "Visión", "Ansicht", "Vista"}},
    {"sqlwin", {"SQL and PL/SQL", "SQL et PL/SQL", "SQL y PL/SQL", "SQL und PL/SQL", "SQL and PL/SQL"}},
    {"Create", {"Create Object", "Créez L'Objet", "Cree El Objeto", "Verursachen Sie Gegenstand", "Críe O Objeto"}},
    {"mnudebug", {"Debug", "Corrigez", "Elimine errores", "Prüfen Sie", "Elimine erros"}},
    {"Tools", {"Tools", "Outils", "Herramientas", "Werkzeuge", "Ferramentas"}},
    {"DBA", {"Database and DBA", "Base de données et DBA", "Base de datos y DBA", "Datenbank und DBA",
             "Base de dados e DBA"}},
    {"window", {"Window", "Fenêtre", "Ventana", "Fenster", "Janela"}},
    {"Help", {"Help", "Aide", "Ayuda", "Hilfe", "Ajuda"}},
    {"fileop(1)", {"New Connection", "Nouveau Raccordement", "Nueva Conexión", "Neuer Anschluß", "Conexão Nova"}},
    {"fileop(2)", {"Close Connection", "Raccordement Étroit", "Conexión Cercana", "Naher Anschluß",
                   "Termine A Conexão"}},
    {"fileop(3)", {"Close All Connections", "Fermez Tous les Raccordements", "Cierre Todas las Conexiones",
                   "Schließen Sie Alle Anschlüsse", "Termine Todas as Conexões"}},
    {"fileop(5)", {"Open File", "Ouvrez Le Dossier", "Abra El Archivo", "Geöffnet Akte", "Abra A Lima"}},
    {"fileop(7)", {"Save File As", "Économiser Le Dossier As", "Excepto Archivo Como", "Außer Akte Wie...",
                   "Excepto A Lima Como"}},
    {"fileop(10)", {"Print", "Print", "Impresión", "Druck", "Cópia"}},
    {"fileop(12)", {"Exit", "Sortie", "Salida", "Ausgang", "Saída"}},
    {"mnuUndo", {"Undo", "Défaites", "Deshaga", "Undo", "Undo"}},
    {"mnuRedo", {"Redo", "Refaites", "Haga de nuevo", "Machen Sie", "Redo"}},
    {"editop(1)", {"Cut", "Coupe", "Corte", "Schnitt", "Cut"}},
    {"editop(2)", {"Copy", "Copie", "Copia", "Kopie", "Copy"}},
    {"editop(3)", {"Paste", "Pâte", "Goma", "Paste", "Paste"}},
    {"editop(4)", {"Select All", "Choisissez Tous", "Seleccione Todos", "Wählen Sie Alle Vor", "Select All"}},
    {"editop(5)", {"Delete", "Effacement", "Cancelación", "Löschung", "Delete"}},
    {"editop(6)", {"Find", "Trouvaille", "Hallazgo", "Entdeckung", "Find"}},
    {"mnurefresh", {"Refresh Browser List", "Régénérez La Liste De Browser", "Restaure La Lista Del Browser",
                    "Erneuern Sie DatenbanksuchroutinecListe", "Refresh Browser List"}},
    {"mnuAppOptions", {"Application Options...", "Choix...", "Opciones...", "Wahlen...", "Application Options..."}},
    {"mnuRunSQLPLSQL", {"Run", "Exécutez", "Ejecútese", "Führen Sie", "Run"}},
    {"mnuCurrentSQL", {"Run Current SQL", "Exécutez le SQL Courant", "Ejecute el Sql Actual",
                       "Führen Sie gegenwärtigen SQL", "Run Current SQL"}},
    {"murunscript", {"Run as script", "Exécutez comme manuscrit", "Ejecútese como escritura", "Führen Sie als Index",
                     "Run as script"}},
    {"mnuloadrunscript", {"Load and run script", "Chargez et exécutez le manuscrit", "Cargue y ejecute la escritura",
                          "Laden Sie und führen Sie Index", "Load and run script"}},
    {"swop(2)", {"Comment", "Commentaire", "Comente", "Anmerkung", "Comment"}},
    {"swop(3)", {"Uncomment", "Un-Commentaire", "Un-comente", "Uncomment", "Uncomment"}},
    {"mnuuppercase", {"Change to upper case", "Changez en le haut de casse", "Cambie al mayúscula",
                      "Ändern Sie zu den Versalien", "Change to upper case"}},
    {"mnulowercase", {"Change to lower case", "Changez en la lettre minuscule", "Cambie a la minúscula",
                      "Ändern Sie zur Kleinschreibung", "Change to lower case"}},
    {"mnuinitcap", {"Change to init cap", "Changez en le chapeau d'init", "Cambie al casquillo del init",
                    "Ändern Sie zur initkappe", "Change to init cap"}},
    {"mnuFindColumns", {"Display Object Details", "Détails D'Objet", "Detalles Del Objeto De la Exhibición",
                        "AnzeigencGegenstandcDetails", "Display Object Details"}},
    {"mnuViewImages", {"Download Binary Data", "View Image", "View Image", "View Image", "View Image"}},
    {"mnuNetworkTool", {"Network Tools", "Outils De Réseau", "Herramientas De la Red", "NetzcWerkzeuge",
                        "Network Tools"}},
    {"mnuSciCalc", {"Scientific Calculator", "Calculatrice Scientifique", "Calculadora Científica",
                    "Wissenschaftlicher Rechner", "Scientific Calculator"}},
    {"mnuBackup", {"Backup Statistics...", "Backup Statistics", "Backup Statistics...", "Backup Statistics...",
                   "Backup Statistics..."}},
    {"mnuservermonitor", {"Server Monitor", "Moniteur De Serveur", "Server Monitor", "BedienercMonitor",
                          "Server Monitor"}},
    {"mnuFreeSpace", {"Storage Manager", "L'Espace Libre", "Espacio Libre", "Freier Raum", "Free Space"}},
    {"mnuChangePassword", {"Change Password", "Changez Le Mot de passe", "Cambie La Contraseña",
                           "Ändern Sie Kennwort", "Change Password"}},
    {"mnuWindowArrangeIcons", {"Arrange", "Arrangez", "Arregle", "Ordnen Sie", "Arrange"}},
    {"mnuWindowTileVertical", {"Tile Vertical", "Verticale De Tuile", "Vertical Del Azulejo", "FliesecVertikale",
                               "Tile Vertical"}},
    {"mnuWindowTileHorizontal", {"Tile Horizontal", "Tuile Horizontale", "Azulejo Horizontal", "Fliese Horizontal",
                                 "Tile Horizontal"}},
    {"mnuWindowCascade", {"Window Cascade", "Cascade De Fenêtre", "Cascada De la Ventana", "FenstercKaskade",
                          "Window Cascade"}},
    {"mnuContent", {"User Guide", "Guide D'Utilisateur", "Guía Del Usuario", "BenutzercFührer", "User Guide"}},
    {"About", {"About TAVIK", "Au sujet de TAVIK", "Sobre TAVIK", "Über TAVIK", "About TAVIK"}},
};

// Index of `language` in `names`; English for any other text.
int languageIndex(const QString& language)
{
    // The comparison is exact: "French" gives 1, while "french" or an empty string matches nothing
    // and ends at 0.
    for (int i = 0; i < languageCount; ++i)
        if (language == QLatin1String(names[i]))
            return i;
    return 0;
}

// The caption from the table; a null string when the item is not in it.
QString tableCaption(const QString& item, int language)
{
    for (const SameRow& row : sameEverywhere)
        if (item == QLatin1String(row.item))
            return QString::fromUtf8(row.caption);
    // operator[] does not check its range, so `language` has to come from languageIndex, which
    // yields 0 to 4. The captions need fromUtf8: read as Latin-1, the É of "Éditez" would become
    // two characters.
    for (const LanguageRow& row : perLanguage)
        if (item == QLatin1String(row.item))
            return QString::fromUtf8(row.captions[language]);
    // A null string, not merely an empty one, marks the missing item; menuCaption tests for
    // exactly that.
    return {};
}

// findChild searches the whole tree below menuRoot, so items in nested submenus are reached too.
// It returns a single object: if two share a name, the other keeps its old caption.
void setCaption(QObject* menuRoot, const QString& item, const QString& caption)
{
    // A menu is found as a QMenu (its title); any other item is an action.
    if (auto* menu = menuRoot->findChild<QMenu*>(item)) {
        menu->setTitle(caption);
        // A name that belongs to a menu ends here, so an action of the same name is left as it is.
        return;
    }
    if (auto* action = menuRoot->findChild<QAction*>(item))
        action->setText(caption);
}

} // namespace

// Builds a new list on each call, in column order, so a position in it equals the number
// languageIndex gives for that name.
QStringList languageNames()
{
    QStringList list;
    for (const char* name : names)
        list.append(QLatin1String(name));
    return list;
}

bool isLanguage(const QString& name)
{
    // The same case-sensitive test as in languageIndex, so a name accepted here gets its own
    // column and not the English fallback.
    return languageNames().contains(name);
}

QStringList captionedItems()
{
    // The 45 rows of sameEverywhere come first, then the 50 of perLanguage. Duplicates are not
    // removed, so a name entered twice would be listed twice.
    QStringList items;
    for (const SameRow& row : sameEverywhere)
        items.append(QLatin1String(row.item));
    for (const LanguageRow& row : perLanguage)
        items.append(QLatin1String(row.item));
    return items;
}

QString menuCaption(const QString& item, const QString& language)
{
    // For "edit" and "Spanish" the index is 2 and the caption "Corrija"; for "edit" and "Italian"
    // the index is 0 and the caption "Edit".
    const QString caption = tableCaption(item, languageIndex(language));
    // The fallback is not given the language, so it cannot vary with it. Testing isNull rather
    // than isEmpty means that a row with an empty caption would still count as found.
    return caption.isNull() ? shell::fixedMenuCaption(item) : caption;
}

void applyMenuCaptions(QObject* menuRoot, const QString& language)
{
    const int index = languageIndex(language);
    // These names come from the same two tables, so tableCaption finds each of them and no menu is
    // blanked by a null string. Each row has a caption for each language, so a second call leaves
    // nothing behind from the former one.
    for (const QString& item : captionedItems())
        setCaption(menuRoot, item, tableCaption(item, index));
}

} // namespace Languages
