import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import { importX } from 'eslint-plugin-import-x';
import { createTypeScriptImportResolver } from 'eslint-import-resolver-typescript';
import { noModuleCycle } from './lint/moduleCycle.js';

// The page's layers, top to bottom: app → modules → reports, core, access → ui, platform.
// A folder may import only from the layers below it; a module is reached only through its
// index.ts. Relative imports stay inside their folder; across folders they use the @/ alias.
const upwards = (message, ...groups) => ({ group: groups, message });
const above = {
  app: upwards('Nothing below the app imports it.', '@/app', '@/app/**'),
  modules: upwards('Only the app imports module screens.', '@/modules', '@/modules/**'),
  shared: upwards(
    'Interface parts and platform services sit below the farm data, access and reports.',
    '@/core',
    '@/core/**',
    '@/access',
    '@/access/**',
    '@/reports',
    '@/reports/**',
  ),
};
const climbing = upwards('Import across folders through the @/ alias.', '../../**');
const moduleZone = [
  above.app,
  upwards(
    "Use the module's index.ts.",
    '@/modules/*/**',
    '../*Module',
    '../*Module/**',
    '../SituationRoom',
    '../SituationRoom/**',
  ),
];

const layerRule = (...patterns) => ({
  'no-restricted-imports': ['error', { patterns }],
});

export default tseslint.config(
  { ignores: ['node_modules', '../dist', 'dist'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'warn',
    },
  },
  {
    // Files that import each other, however far round, load in an order nobody chose: a value
    // read at load time can still be undefined. The @/ alias resolves through tsconfig.json.
    plugins: { 'import-x': importX },
    settings: {
      'import-x/extensions': importX.flatConfigs.typescript.settings['import-x/extensions'],
      'import-x/parsers': importX.flatConfigs.typescript.settings['import-x/parsers'],
      'import-x/resolver-next': [
        createTypeScriptImportResolver({ project: `${import.meta.dirname}/tsconfig.json` }),
      ],
    },
    // Type imports count too: a circle of types is still two modules that lean on each other.
    rules: { 'import-x/no-cycle': ['error', { includeTypes: true }] },
  },
  {
    // A module's files import other modules only through their index.ts, so a circle between
    // two modules need not close between files; this one looks at the modules as wholes.
    files: ['modules/**'],
    plugins: { corralix: { rules: { 'no-module-cycle': noModuleCycle } } },
    rules: { 'corralix/no-module-cycle': 'error' },
  },
  { files: ['ui/**', 'platform/**'], rules: layerRule(above.app, above.modules, above.shared, climbing) },
  {
    files: ['core/**', 'access/**', 'reports/**'],
    rules: layerRule(above.app, above.modules, climbing),
  },
  {
    // The demo data sits between the screens and the farm data: the shell and the home screen use it.
    files: ['demo/**'],
    rules: layerRule(above.app, above.modules, climbing),
  },
  {
    // The app's module list reads each module's description from its module.ts, so the list
    // loads without the module's services; anything else of a module comes through its index.ts.
    files: ['app/**'],
    rules: layerRule(
      upwards(
        "Use the module's index.ts, or its module.ts for its description.",
        '@/modules/*/**',
        '!@/modules/*/module',
      ),
      climbing,
    ),
  },
  {
    // The data tools and the assistant sit beside the modules: they use a module only through
    // its index.ts, and the app mounts them.
    files: ['data/**', 'assistant/**'],
    rules: layerRule(above.app, upwards("Use the module's index.ts.", '@/modules/*/**'), climbing),
  },
  {
    // Another module's files are reached only through its index.ts; the shared descriptor type
    // is the one file of the folder that every module reads. Inside its own folder a module
    // imports relatively, however deep.
    files: ['modules/**'],
    rules: layerRule(...moduleZone),
  },
  {
    // A description loads with the app's start-up: its own folder's code (services, screens)
    // is reached only by the lazy screen's import(), types aside.
    files: ['modules/*/module.ts'],
    rules: layerRule(...moduleZone, {
      group: ['.', './*', './**'],
      allowTypeImports: true,
      message: "module.ts loads at start-up: reach the module's own code through the screen's import().",
    }),
  },
);
