import { createRootRoute, createRoute } from '@tanstack/react-router';
import { RootLayout } from '../layout/RootLayout';

// The routes carry no component: the root decides what fills the window for every path.
const SCREEN_PATHS = [
  '/',
  '/sales',
  '/health',
  '/inventory',
  '/genealogy',
  '/reproduction',
  '/weaning',
  '/milk_weighing',
  '/supplies',
  '/documents',
  '/activities',
  '/ceba',
  '/personnel',
  '/potreros',
  '/tracer',
] as const;

export const rootRoute = createRootRoute({ component: RootLayout, notFoundComponent: () => null });

export const routeTree = rootRoute.addChildren(
  SCREEN_PATHS.map((path) => createRoute({ getParentRoute: () => rootRoute, path })),
);
