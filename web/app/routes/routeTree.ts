import { createRootRoute, createRoute } from '@tanstack/react-router';
import { RootLayout } from '../layout/RootLayout';
import { MODULES } from '../moduleList';

/** Every module's path. */
export const SCREEN_PATHS: readonly string[] = MODULES.flatMap((m) => (m.route ? [m.route] : []));

// The routes carry no component: the root decides what fills the window for every path.
export const rootRoute = createRootRoute({ component: RootLayout, notFoundComponent: () => null });

export const routeTree = rootRoute.addChildren(
  SCREEN_PATHS.map((path) => createRoute({ getParentRoute: () => rootRoute, path })),
);
