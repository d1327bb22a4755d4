import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';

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
  { files: ['ui/**', 'platform/**'], rules: layerRule(above.app, above.modules, above.shared, climbing) },
  {
    files: ['core/**', 'access/**', 'reports/**'],
    rules: layerRule(above.app, above.modules, climbing),
  },
  {
    // Another module's files are reached only through its index.ts; the shared descriptor type
    // is the one file of the folder that every module reads. Inside its own folder a module
    // imports relatively, however deep.
    files: ['modules/**'],
    rules: layerRule(
      above.app,
      upwards(
        "Use the module's index.ts.",
        '@/modules/*/**',
        '../*Module',
        '../*Module/**',
        '../SituationRoom',
        '../SituationRoom/**',
      ),
    ),
  },
);
