export { TeamSection } from './TeamSection';
export { ProfilesPanel } from './ProfilesPanel';
